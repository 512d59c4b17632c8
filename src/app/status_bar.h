#pragma once

#include <QFrame>
#include <QVector>

class QLabel;

namespace rainquill {

// A bar of fixed-width text panels, addressed by index. Panels that do not fit are cut off at
// the right edge, as a status bar does; they never make the window wider.
class StatusBar : public QWidget
{
    Q_OBJECT
public:
    enum class Bevel { None, Lowered };
    struct PanelSetup
    {
        QString text;
        Qt::Alignment alignment;
        Bevel bevel;
        int width;
    };

    explicit StatusBar(const QVector<PanelSetup>& panels, QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    QLabel* panel(int index) const { return m_panels.at(index); }

    // Shows the text at the bar's right end, over the panels there, while work runs; an empty
    // text hides it.
    void setBusyText(const QString& text);
    QString busyText() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBusyText();

    QVector<QLabel*> m_panels;
    QLabel* m_busy = nullptr;
};

} // namespace rainquill
