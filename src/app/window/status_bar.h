#pragma once

#include <QFrame>
#include <QTimer>
#include <QVector>

class QLabel;
class QToolButton;

namespace rainquill {

// A bar of text panels, addressed by index. Each panel keeps at least the width it is given and
// widens when its text needs more; a panel past the last counter that the bar has no room for
// whole is left out rather than shown cut. A counter panel, one that shows a count, always has room
// for kCounterDigits digits, and the bar asks for the width that shows every counter in full.
class StatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCounterDigits = 8;

    enum class Bevel { None, Lowered };
    struct PanelSetup
    {
        QString text;
        Qt::Alignment alignment;
        Bevel bevel;
        int width;
        // For a counter panel, what it counts, as a screen reader announces it before the count;
        // empty for a panel of fixed text.
        QString counts = QString();
    };

    explicit StatusBar(const QVector<PanelSetup>& panels, QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const { return m_panels.at(index).label; }

    // As wide as the panels up to the last counter, and the corner widget while it is shown.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Shows the text at the bar's right end, over the panels there, while work runs; an empty
    // text hides it.
    void setBusyText(const QString& text);
    QString busyText() const;
    // Shows the text at the bar's right end for a few seconds (what a command did), under a busy
    // text.
    void showNote(const QString& text);
    QString noteText() const;

    static constexpr int kNoteShownMs = 4000;

    // Offers a step at the bar's right end, left of the corner widget: the text and a button with
    // the caption, which emits offerTaken(). It stays until hideOffer() or the next offer; the busy
    // text and the note stand left of it. While it is shown, the bar hands the focus to its button.
    void showOffer(const QString& text, const QString& action);
    void hideOffer();
    QString offerText() const;
    QToolButton* offerButton() const { return m_offerButton; }

    // Keeps the widget (a child of the bar) at the bar's right end while it is shown, over the
    // panels past the last counter, and asks for room for it beside the counters; the busy text
    // stands left of it.
    void setCornerWidget(QWidget* widget);

signals:
    void offerTaken();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Panel
    {
        QLabel* label;
        int width;
        QString counts;
    };

    int neededWidth(const Panel& panel) const;
    void placePanels();
    void showWholePanels();
    void nameCounter(const Panel& panel);
    // The corner widget's width while it is shown, else 0.
    int cornerWidth() const;

    QVector<Panel> m_panels;
    int m_countersEnd = 0;

    QLabel* makeEndLabel(const QString& name);
    // The busy text and the note at the bar's right end, left of the corner widget.
    void placeEndLabels();
    void placeCornerWidget();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    QLabel* m_busy = nullptr;
    QLabel* m_note = nullptr;
    QTimer m_noteTime;
    QWidget* m_corner = nullptr;
    QWidget* m_offer = nullptr;
    QLabel* m_offerText = nullptr;
    QToolButton* m_offerButton = nullptr;
};

} // namespace rainquill
