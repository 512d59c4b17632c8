#include "app/status_bar.h"

#include <QLabel>

#include <algorithm>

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

void StatusBar::setBusyText(const QString& text)
{
    if (!m_busy) {
        m_busy = new QLabel(this);
        m_busy->setObjectName(QStringLiteral("busyPanel"));
        m_busy->setTextFormat(Qt::PlainText);
        m_busy->setAlignment(Qt::AlignCenter);
        m_busy->setFrameShape(QFrame::Panel);
        m_busy->setFrameShadow(QFrame::Sunken);
        m_busy->setContentsMargins(6, 0, 6, 0);
        m_busy->setAutoFillBackground(true);
    }
    m_busy->setText(text);
    m_busy->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        placeBusyText();
        m_busy->raise();
    }
}

QString StatusBar::busyText() const
{
    return m_busy && !m_busy->isHidden() ? m_busy->text() : QString();
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_busy)
        placeBusyText();
}

void StatusBar::placeBusyText()
{
    const int width = std::min(m_busy->sizeHint().width(), this->width());
    m_busy->setGeometry(this->width() - width, 2, width, 17);
}

} // namespace rainquill
