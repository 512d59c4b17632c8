#pragma once

#include <QDialog>
#include <QHash>
#include <QUrl>

#include <functional>

class QLabel;
class QTimer;

namespace rainquill {

// The about window: credits, links and a scrolling line. Frees itself when closed.
class TAboutForm : public QDialog
{
    Q_OBJECT
  public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Hands a link's address to whatever opens it. The default is the desktop's handler
    // (browser or mail program); tests install a recorder so nothing is launched. An empty
    // opener restores the default.
    using UrlOpener = std::function<void(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);

    // How many characters the next tick drops from the front of the scrolling line.
    int scrollPosition() const { return m_scrollPosition; }

  public slots:
    void Timer1Timer();

    void Label10Click();
    void Label14Click();
    void Label27Click();
    void Label29Click();

    void Label27MouseEnter(QLabel* sender);
    void Label27MouseLeave(QLabel* sender);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using ClickHandler = void (TAboutForm::*)();

    void FormShow();
    void FormClose();

    void createControls();
    void makeLink(QWidget* control, ClickHandler handler);
    void makeHoverLink(QLabel* label, ClickHandler handler);
    void centreOnScreen();
    void openLink(const QUrl& url);

    QTimer* Timer1 = nullptr;
    QLabel* Label32 = nullptr;

    QHash<QObject*, ClickHandler> m_clickHandlers;
    QList<QObject*> m_hoverLabels;
    int m_scrollPosition = 0; // every window starts the line from its front
};

} // namespace rainquill
