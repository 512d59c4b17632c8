#pragma once

#include <QDialog>
#include <QHash>
#include <QUrl>

#include <functional>

class QLabel;
class QTimer;

namespace rainquill {

// The about window: credits, links and a scrolling line. Frees itself when closed.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Hands a link's address to whatever opens it. The default is the desktop's handler
    // (browser or mail program); tests install a recorder so nothing is launched. An empty
    // opener restores the default.
    using UrlOpener = std::function<void(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);

    // How many characters the next tick drops from the front of the scrolling line.
    int scrollPosition() const { return m_scrollPosition; }

public slots:
    void scrollLine();

    void mailAuthor();
    void openSchoolSite();
    void openForum1();
    void openForum2();

    void hoverLinkEntered(QLabel* sender);
    void hoverLinkLeft(QLabel* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using ClickHandler = void (AboutDialog::*)();

    void centreAndStartScrolling();
    void stopScrolling();

    void createControls();
    // Moves the labels after a caption that has grown past the next one along its row.
    void fitRows();
    void makeLink(QWidget* control, ClickHandler handler);
    void makeHoverLink(QLabel* label, ClickHandler handler);
    void centreOnScreen();
    void openLink(const QUrl& url);

    QTimer* m_scrollTimer = nullptr;
    QLabel* m_scrollingLine = nullptr;

    QHash<QObject*, ClickHandler> m_clickHandlers;
    QList<QObject*> m_hoverLabels;
    int m_scrollPosition = 0; // every window starts the line from its front
};

} // namespace rainquill
