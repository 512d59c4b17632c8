#include "app/window/status_bar.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace rainquill {

namespace {

// A panel spans the bar's height, less two pixels at the top for the separation line, and keeps
// two pixels to its right neighbour. Its text keeps two pixels from its sides or bevel.
constexpr int kPanelTop = 2;
constexpr int kPanelHeight = 17;
constexpr int kPanelGap = 2;
constexpr int kTextMargin = 2;

int textInset(const QLabel* label)
{
    return label->frameWidth() + kTextMargin;
}

} // namespace

StatusBar::StatusBar(const QVector<PanelSetup>& panels, QWidget* parent) : QWidget(parent)
{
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
        // The text goes exactly where the margins leave room, with no indent of the label's own.
        label->setIndent(0);
        label->setContentsMargins(textInset(label), 0, textInset(label), 0);
        m_panels.push_back({label, setup.width, setup.counts});
        if (setup.counts.isEmpty())
            label->setAccessibleName(setup.text);
        else
            nameCounter(m_panels.back());
    }
    placePanels();
}

QString StatusBar::panelText(int index) const
{
    return panel(index)->text();
}

void StatusBar::setPanelText(int index, const QString& text)
{
    const Panel& changed = m_panels.at(index);
    if (changed.label->text() == text)
        return;
    changed.label->setText(text);
    if (changed.counts.isEmpty())
        changed.label->setAccessibleName(text);
    else
        nameCounter(changed);
    if (neededWidth(changed) != changed.label->width() + kPanelGap)
        placePanels();
}

void StatusBar::nameCounter(const Panel& panel)
{
    panel.label->setAccessibleName(panel.counts + tr("：") + panel.label->text());
}

int StatusBar::neededWidth(const Panel& panel) const
{
    const QLabel* label = panel.label;
    const QFontMetrics metrics = label->fontMetrics();
    const int chrome = 2 * textInset(label) + kPanelGap;
    int textWidth = metrics.horizontalAdvance(label->text());
    if (!panel.counts.isEmpty()) {
        int widestDigit = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            widestDigit = std::max(widestDigit, metrics.horizontalAdvance(QLatin1Char(digit)));
        textWidth = std::max(textWidth, kCounterDigits * widestDigit);
    }
    return std::max(panel.width, textWidth + chrome);
}

void StatusBar::placePanels()
{
    int x = 0;
    m_countersEnd = 0;
    for (const Panel& panel : m_panels) {
        const int width = neededWidth(panel);
        panel.label->setGeometry(x, kPanelTop, width - kPanelGap, kPanelHeight);
        x += width;
        if (!panel.counts.isEmpty())
            m_countersEnd = x;
    }
    updateGeometry();
}

void StatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placePanels();
}

QSize StatusBar::minimumSizeHint() const
{
    return QSize(m_countersEnd, kPanelTop + kPanelHeight);
}

QSize StatusBar::sizeHint() const
{
    return minimumSizeHint();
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
    m_busy->setAccessibleName(text);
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
    placeCornerWidget();
    if (m_busy)
        placeBusyText();
}

void StatusBar::placeBusyText()
{
    const int right = m_corner && !m_corner->isHidden() ? m_corner->x() : this->width();
    const int width = std::min(m_busy->sizeHint().width(), right);
    m_busy->setGeometry(right - width, 2, width, 17);
}

void StatusBar::setCornerWidget(QWidget* widget)
{
    m_corner = widget;
    widget->setParent(this);
    widget->installEventFilter(this);
    placeCornerWidget();
}

void StatusBar::placeCornerWidget()
{
    if (!m_corner)
        return;
    const int width = std::min(m_corner->sizeHint().width(), this->width());
    m_corner->setGeometry(this->width() - width, kPanelTop, width, kPanelHeight);
    m_corner->raise();
}

// The corner widget is placed again when it shows or hides, and when its caption changes its
// size (which asks the bar for a new layout).
bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        placeCornerWidget();
        if (m_busy && !m_busy->isHidden())
            placeBusyText();
    }
    return QWidget::eventFilter(watched, event);
}

bool StatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_corner) {
        placeCornerWidget();
        if (m_busy && !m_busy->isHidden())
            placeBusyText();
    }
    return QWidget::event(event);
}

} // namespace rainquill
