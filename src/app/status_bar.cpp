#include "app/status_bar.h"

#include <QLabel>

namespace rainquill {

StatusBar::StatusBar(const QVector<PanelSetup>& panels, QWidget* parent) : QWidget(parent)
{
    int x = 0;
    for (const PanelSetup& setup : panels) {
        auto* label = new QLabel(setup.text, this);
        label->setObjectName(QStringLiteral("statusPanel%1").arg(m_panels.size()));
        label->setAlignment(setup.alignment | Qt::AlignVCenter);
        if (setup.bevel == Bevel::Lowered) {
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            label->setLineWidth(1);
        }
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(2, 0, 2, 0);
        // A panel spans the bar's height, less a pixel at the top for the separation line.
        label->setGeometry(x, 2, setup.width - 2, 17);
        x += setup.width;
        m_panels.push_back(label);
    }
}

QString StatusBar::panelText(int index) const
{
    return m_panels.at(index)->text();
}

void StatusBar::setPanelText(int index, const QString& text)
{
    m_panels.at(index)->setText(text);
}

} // namespace rainquill
