/*
 * Lays out a row of fixed-height text panels by hand, with no layout manager, and places passing
 * widgets over the bar's right end. placePanels gives each panel the width neededWidth derives
 * from its setup, its text and the font, and records where the last counter ends in m_countersEnd.
 * showWholePanels then hides any later panel cut by the bar's edge or the corner widget. The
 * corner widget, busy text, timed note and offer are made on demand and stacked right to left by
 * placeCornerWidget and placeEndLabels. Resizes, font changes and the corner widget's show, hide
 * and layout requests run these again.
 */
#include "app/window/status_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace rainquill {

namespace {

// A panel spans the bar's height, less two pixels at the top for the separation line, and keeps
// two pixels to its right neighbour. Its text keeps two pixels from its sides or bevel.
constexpr int kPanelTop = 2;
constexpr int kPanelHeight = 17;
constexpr int kPanelGap = 2;
constexpr int kTextMargin = 2;

// Inset of the text from each side: 3 pixels for a lowered panel (frame 1 plus margin 2), 2 for
// one with no frame.
int textInset(const QLabel* label)
{
    return label->frameWidth() + kTextMargin;
}

} // namespace

StatusBar::StatusBar(const QVector<PanelSetup>& panels, QWidget* parent) : QWidget(parent)
{
    for (const PanelSetup& setup : panels) {
        auto* label = new QLabel(setup.text, this);
        // Panels are named by position (statusPanel0, statusPanel1, and so on), since the name is
        // set before the panel is appended.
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
        // A counter's accessible name puts what it counts before the number; a fixed panel is
        // named by its text alone.
        if (setup.counts.isEmpty())
            label->setAccessibleName(setup.text);
        else
            nameCounter(m_panels.back());
    }
    m_noteTime.setSingleShot(true);
    m_noteTime.setInterval(kNoteShownMs);
    // Only showNote starts the timer, and it creates m_note first, so the note exists when this
    // fires.
    connect(&m_noteTime, &QTimer::timeout, this, [this] { m_note->hide(); });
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
    // placePanels leaves each label its needed width less the gap. A mismatch means the text now
    // needs another width and every panel right of it must move; an unchanged width needs no
    // relayout.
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
    // Example: a lowered panel has inset 3, so chrome is 3+3+2 = 8. Text 40 pixels wide with a
    // setup width of 60 gives max(60, 48) = 60. A counter whose widest digit is 7 pixels reserves
    // 8 × 7 = 56 for text, giving 64.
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
        // m_countersEnd ends as the right edge, gap included, of the last counter, or 0 when there
        // is none.
        if (!panel.counts.isEmpty())
            m_countersEnd = x;
    }
    showWholePanels();
    updateGeometry();
}

void StatusBar::showWholePanels()
{
    // Left of the corner widget while it is shown.
    const int room = width() - cornerWidth();
    for (const Panel& panel : std::as_const(m_panels)) {
        const QRect shown = panel.label->geometry();
        // A panel that starts left of the counters' end always stays shown, so counters and the
        // panels before them are never hidden; a later one stays only if it ends inside the room.
        // Example: bar 300 wide, corner 80, room 220; a later panel spanning 200 to 259 is hidden.
        panel.label->setVisible(shown.left() < m_countersEnd || shown.right() < room);
    }
}

int StatusBar::cornerWidth() const
{
    return m_corner && !m_corner->isHidden() ? m_corner->sizeHint().width() : 0;
}

void StatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Panel widths come from font metrics, so a new font places every panel again.
    if (event->type() == QEvent::FontChange)
        placePanels();
}

QSize StatusBar::minimumSizeHint() const
{
    int width = m_countersEnd + cornerWidth();
    // The corner widget's room as far as the screen has it; past that it is narrowed.
    if (const QScreen* screen = this->screen(); screen && cornerWidth() > 0) {
        // around is what the window adds beside the bar, so the bar never asks for a window wider
        // than the screen. Example: counters end at 400, corner 300, screen 600, around 20:
        // min(700, 580) = 580, and max(400, 580) keeps 580.
        const int around = window()->frameGeometry().width() - this->width();
        width =
            std::max(m_countersEnd, std::min(width, screen->availableGeometry().width() - around));
    }
    return QSize(width, kPanelTop + kPanelHeight);
}

QSize StatusBar::sizeHint() const
{
    return minimumSizeHint();
}

QLabel* StatusBar::makeEndLabel(const QString& name)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(6, 0, 6, 0);
    // A filled background lets the label cover the panels it overlaps; it stays hidden until a
    // text is set.
    label->setAutoFillBackground(true);
    label->hide();
    return label;
}

void StatusBar::setBusyText(const QString& text)
{
    if (!m_busy)
        m_busy = makeEndLabel(QStringLiteral("busyPanel"));
    m_busy->setText(text);
    m_busy->setAccessibleName(text);
    m_busy->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        placeEndLabels();
        m_busy->raise();
    }
}

QString StatusBar::busyText() const
{
    return m_busy && !m_busy->isHidden() ? m_busy->text() : QString();
}

void StatusBar::showNote(const QString& text)
{
    if (!m_note) {
        m_note = makeEndLabel(QStringLiteral("notePanel"));
        if (m_busy)
            m_note->stackUnder(m_busy);
    }
    m_note->setText(text);
    m_note->setAccessibleName(text);
    m_note->show();
    placeEndLabels();
    // Each note restarts the timer, so the latest note stays the full kNoteShownMs.
    m_noteTime.start();
}

QString StatusBar::noteText() const
{
    return m_note && !m_note->isHidden() ? m_note->text() : QString();
}

void StatusBar::showOffer(const QString& text, const QString& action)
{
    if (!m_offer) {
        m_offer = new QFrame(this);
        m_offer->setObjectName(QStringLiteral("offerPanel"));
        static_cast<QFrame*>(m_offer)->setFrameShape(QFrame::Panel);
        static_cast<QFrame*>(m_offer)->setFrameShadow(QFrame::Sunken);
        m_offer->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(m_offer);
        layout->setContentsMargins(6, 0, 1, 0);
        layout->setSpacing(4);
        m_offerText = new QLabel(m_offer);
        m_offerText->setObjectName(QStringLiteral("offerText"));
        m_offerText->setTextFormat(Qt::PlainText);
        m_offerButton = new QToolButton(m_offer);
        m_offerButton->setObjectName(QStringLiteral("offerButton"));
        m_offerButton->setAutoRaise(true);
        m_offerButton->setMaximumHeight(kPanelHeight - 2);
        layout->addWidget(m_offerText);
        layout->addWidget(m_offerButton);
        connect(m_offerButton, &QToolButton::clicked, this, &StatusBar::offerTaken);
        m_offer->hide();
    }
    m_offerText->setText(text);
    m_offerText->setAccessibleName(text);
    m_offerButton->setText(action);
    m_offerButton->setAccessibleName(action);
    m_offerButton->setAccessibleDescription(text);
    m_offer->show();
    m_offer->raise();
    // Tab reaches the offer where it reaches the bar.
    setFocusProxy(m_offerButton);
    placeEndLabels();
}

void StatusBar::hideOffer()
{
    if (m_offer && !m_offer->isHidden()) {
        // The focus proxy goes with the offer, so focus is not handed to a hidden button.
        setFocusProxy(nullptr);
        m_offer->hide();
        placeEndLabels();
    }
}

QString StatusBar::offerText() const
{
    return m_offer && !m_offer->isHidden() ? m_offerText->text() : QString();
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showWholePanels();
    // The corner is placed before the end labels, which take its new x as their right edge.
    placeCornerWidget();
    placeEndLabels();
}

void StatusBar::placeEndLabels()
{
    // Left of the corner widget while it is shown, and of an offer.
    int right = m_corner && !m_corner->isHidden() ? m_corner->x() : this->width();
    if (m_offer && !m_offer->isHidden()) {
        // Clamped to the space left, so an offer never starts left of the bar's edge.
        const int width = std::min(m_offer->sizeHint().width(), right);
        right -= width;
        m_offer->setGeometry(right, kPanelTop, width, kPanelHeight);
    }
    // Busy text and note share one right edge, left of any offer; where both show, the busy text
    // lies over the note.
    for (QLabel* label : {m_busy, m_note}) {
        if (!label)
            continue;
        const int width = std::min(label->sizeHint().width(), right);
        label->setGeometry(right - width, kPanelTop, width, kPanelHeight);
    }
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
    // Never over a counter.
    const int width =
        std::max(0, std::min(m_corner->sizeHint().width(), this->width() - m_countersEnd));
    m_corner->setGeometry(this->width() - width, kPanelTop, width, kPanelHeight);
    m_corner->raise();
    showWholePanels();
}

// The corner widget is placed again when it shows or hides, and when its caption changes its
// size (which asks the bar for a new layout); the bar then asks for room for it beside the
// counters, which it never covers.
bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        placeCornerWidget();
        placeEndLabels();
        // The size hints count the corner widget only while it is shown, so a new hint is asked
        // for.
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

bool StatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_corner) {
        placeCornerWidget();
        placeEndLabels();
        updateGeometry();
    }
    return QWidget::event(event);
}

} // namespace rainquill
