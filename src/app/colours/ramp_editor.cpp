#include "app/colours/ramp_editor.h"

#include "app/colours/colour_button.h"
#include "markup/colour_text.h"
#include "swatch/renderers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace rainquill {

namespace {

constexpr int kHandleWidth = 9;
constexpr int kHandleHeight = 13;
constexpr int kBarHeight = 15;
// The bar's first pixel column lies this far in, so that a handle at 0 % fits whole.
constexpr int kBarInset = kHandleWidth / 2;
// A press this close to a handle (in pixels either side) takes that handle.
constexpr int kHandleReach = kHandleWidth / 2 + 1;
// A handle dragged this far above or below the editor takes its stop away.
constexpr int kDragOffDistance = 20;

QString percentText(double percent)
{
    const double tenths = std::round(percent * 10.0) / 10.0;
    return QString::number(tenths, 'f', tenths == std::floor(tenths) ? 0 : 1);
}

} // namespace

RampHandle::RampHandle(RampEditor* editor, int index)
    : QAbstractButton(editor), m_editor(editor), m_index(index)
{
    setObjectName(QStringLiteral("rampStop%1").arg(index + 1));
    setFocusPolicy(Qt::StrongFocus);
    // The editor takes the mouse, which may add a stop beside a handle or drag it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kHandleWidth, kHandleHeight);
    connect(this, &QAbstractButton::clicked, editor,
            [this] { emit m_editor->colourRequested(m_index); });
}

void RampHandle::showStop(int index, Colour colour, const QString& name)
{
    m_index = index;
    m_colour = colour;
    setObjectName(QStringLiteral("rampStop%1").arg(index + 1));
    setAccessibleName(name);
    // The keys are told once, after the name; a screen reader reads the name alone first.
    const QString keys = RampEditor::tr("方向键移动，Insert 添加，Delete 删除，Enter 选择颜色；"
                                        "菜单键打开其余操作（如从屏幕取色）");
    setAccessibleDescription(keys);
    setToolTip(name + QLatin1Char('\n') + keys);
    QWidget::show();
    update();
}

void RampHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pointer up to the bar over a square of the stop's colour.
    const qreal w = width() - 1.0;
    const qreal h = height() - 1.0;
    QPainterPath shape;
    shape.moveTo(w / 2 + 0.5, 0.5);
    shape.lineTo(w + 0.5, w / 2 + 0.5);
    shape.lineTo(w + 0.5, h + 0.5);
    shape.lineTo(0.5, h + 0.5);
    shape.lineTo(0.5, w / 2 + 0.5);
    shape.closeSubpath();
    const bool focused = hasFocus();
    painter.setPen(QPen(focused ? palette().color(QPalette::Highlight) : QColor(Qt::black),
                        focused ? 2.0 : 1.0));
    painter.setBrush(ToQColor(m_colour));
    painter.drawPath(shape);
    if (focused) {
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(2.5, w / 2 + 2.0, w - 4.0, h - w / 2 - 3.5));
    }
}

void RampHandle::keyPressEvent(QKeyEvent* event)
{
    if (!m_editor->handleKey(m_index, event))
        QAbstractButton::keyPressEvent(event);
}

void RampHandle::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit m_editor->menuRequested(m_index);
}

void RampHandle::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    m_editor->setCurrentStop(m_index);
}

RampEditor::RampEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rampEditor"));
    setAccessibleName(tr("色标"));
    setMinimumSize(kSwatchSide + 2 * kBarInset + 1, kBarHeight + kHandleHeight);
    setRamp({{{kBlack, std::nullopt}, {kWhite, std::nullopt}}, false});
}

QString RampEditor::addedText()
{
    return tr("添加色标", "history");
}

QString RampEditor::movedText()
{
    return tr("移动色标", "history");
}

QString RampEditor::removedText()
{
    return tr("删除色标", "history");
}

void RampEditor::setRamp(const ColourRamp& ramp)
{
    if (const RampProblem problem = checkRamp(ramp.stops))
        throw std::invalid_argument("RampEditor::setRamp: the stops are no ramp");
    m_ramp = ramp;
    showStops();
}

void RampEditor::setMixing(Mixing mixing)
{
    m_mixing = mixing;
    update();
}

void RampEditor::setStopColour(int index, Colour colour)
{
    if (index < 0 || index >= stopCount())
        return;
    m_ramp.stops[std::size_t(index)].colour = colour & 0xFFFFFFu;
    showStops();
}

QRect RampEditor::barRect() const
{
    // Inside a frame of a pixel.
    return QRect(kBarInset, 1, kSwatchSide, kBarHeight - 2);
}

QPoint RampEditor::barPoint(double percent) const
{
    const QRect bar = barRect();
    return QPoint(bar.left() + int(std::lround(percent * (kSwatchSide - 1) / kRampPositionMax)),
                  bar.center().y());
}

int RampEditor::percentAt(int x) const
{
    const int column = std::clamp(x - barRect().left(), 0, kSwatchSide - 1);
    return int(std::lround(double(column) * kRampPositionMax / (kSwatchSide - 1)));
}

// The handle under or beside the point, the nearest one; -1 for none. On the bar itself only a
// press below its middle takes a handle (unless `onTheBar`), so that a stop can be added right
// beside another.
int RampEditor::handleAt(QPoint at, bool onTheBar) const
{
    if (!onTheBar && at.y() < barRect().center().y())
        return -1;
    int found = -1;
    int nearest = kHandleReach + 1;
    for (int i = 0; i < stopCount(); ++i) {
        const int distance = std::abs(m_handles[i]->geometry().center().x() - at.x());
        // The later of two at one place: it is drawn over the other.
        if (distance <= nearest && distance <= kHandleReach) {
            nearest = distance;
            found = i;
        }
    }
    return found;
}

bool RampEditor::isOffTheBar(QPoint at) const
{
    return at.y() < -kDragOffDistance || at.y() > height() + kDragOffDistance;
}

void RampEditor::showStops()
{
    const std::vector<double> percents = rampPercents(m_ramp.stops);
    const int count = stopCount();
    while (m_handles.size() < count)
        m_handles << new RampHandle(this, int(m_handles.size()));
    while (m_handles.size() > count) {
        // Deleted later: the handle may be the one whose key started this.
        RampHandle* gone = m_handles.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    m_current = std::clamp(m_current, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        const RampStop& stop = m_ramp.stops[std::size_t(i)];
        const double percent = percents[std::size_t(i)];
        m_handles[i]->showStop(i, stop.colour,
                           tr("色标 %1/%2：%3，位于 %4%")
                               .arg(i + 1)
                               .arg(count)
                               .arg(QString::fromStdString(ColourText(stop.colour)),
                                    percentText(percent)));
        m_handles[i]->move(barPoint(percent).x() - kHandleWidth / 2, kBarHeight);
    }
    // The focused one is drawn over its neighbours.
    m_handles[m_current]->raise();
    // Tab from the controls before the editor comes to the first stop, whichever had the focus
    // last, so that every lap goes through the stops in the same order.
    setFocusProxy(m_handles.first());
    if (hasFocus() || isAncestorOf(QApplication::focusWidget()))
        m_handles[m_current]->setFocus(Qt::OtherFocusReason);
    update();
}

void RampEditor::setCurrentStop(int index)
{
    if (index < 0 || index >= stopCount())
        return;
    const bool focusHere = isAncestorOf(QApplication::focusWidget());
    m_current = index;
    m_handles[index]->raise();
    if (focusHere && !m_handles[index]->hasFocus())
        m_handles[index]->setFocus(Qt::OtherFocusReason);
}

void RampEditor::change(std::vector<RampStop> stops, const QString& what, int current)
{
    changeStops(std::move(stops), what, current, -1);
}

void RampEditor::changeStops(std::vector<RampStop> stops, const QString& what, int current,
                             int stepped)
{
    const ColourRamp before = m_ramp;
    m_ramp.stops = std::move(stops);
    m_current = current;
    showStops();
    if (m_ramp != before) {
        m_lastStepped = stepped;
        emit edited(before, what);
    }
}

void RampEditor::addStopAfter(int index)
{
    if (stopCount() >= kMaxRampStops || index < 0 || index >= stopCount())
        return;
    // Halfway to the next stop; after the last, halfway back to the one before.
    const std::vector<double> percents = rampPercents(m_ramp.stops);
    const int next = index + 1 < stopCount() ? index + 1 : index - 1;
    const double middle = (percents[std::size_t(index)] + percents[std::size_t(next)]) / 2.0;
    std::size_t added = 0;
    auto stops = rampWithStopAdded(m_ramp.stops, int(std::lround(middle)), m_mixing, &added);
    change(std::move(stops), addedText(), int(added));
}

void RampEditor::removeStop(int index)
{
    if (stopCount() <= kMinRampStops || index < 0 || index >= stopCount())
        return;
    change(rampWithStopRemoved(m_ramp.stops, std::size_t(index)), removedText(),
           std::min(index, stopCount() - 2));
}

void RampEditor::moveStop(int index, int percentDelta)
{
    if (index < 0 || index >= stopCount())
        return;
    // By whole percents from where the stop is, which may lie between two.
    const std::vector<RampStop> pinned = pinnedRampStops(m_ramp.stops);
    const int steps = std::clamp(pinned[std::size_t(index)].position->steps() +
                                     percentDelta * kRampStepsPerPercent,
                                 0, kRampStepsMax);
    changeStops(rampWithStopMoved(m_ramp.stops, std::size_t(index), RampPosition::fromSteps(steps)),
                movedText(), index, index);
}

bool RampEditor::handleKey(int index, QKeyEvent* event)
{
    // Escape during a drag puts the ramp back as it was before it.
    if (event->key() == Qt::Key_Escape && m_dragged >= 0) {
        m_dragged = -1;
        m_draggedOff = false;
        m_dragBase.clear();
        m_ramp = m_beforeDrag;
        showStops();
        emit dragging();
        return true;
    }
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    // Shift moves by ten.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        moveStop(index, -step);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Up:
        moveStop(index, step);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        removeStop(index);
        return true;
    case Qt::Key_Insert:
        addStopAfter(index);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit colourRequested(index);
        return true;
    default:
        return false;
    }
}

bool RampEditor::focusNextPrevChild(bool next)
{
    // Tab goes through the stops, then on to the window's next control.
    const QWidget* focused = QApplication::focusWidget();
    const int at = int(m_handles.indexOf(const_cast<QWidget*>(focused)));
    const int to = at + (next ? 1 : -1);
    if (at >= 0 && to >= 0 && to < stopCount()) {
        m_handles[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void RampEditor::paintEvent(QPaintEvent*)
{
    // The bar's pixel columns are the swatch's columns, stretched on a screen of higher scale.
    QImage line(kSwatchSide, 1, QImage::Format_RGB32);
    for (int x = 0; x < kSwatchSide; ++x)
        line.setPixel(x, 0, ToQColor(rampColourAtSwatch(m_ramp.stops, x, m_mixing)).rgb());
    QPainter painter(this);
    const QRect bar = barRect();
    painter.drawImage(bar, line);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(palette().color(QPalette::Dark), 0)); // one pixel at every scale
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(bar).adjusted(-0.5, -0.5, 0.5, 0.5));
}

void RampEditor::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int index = handleAt(at);
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (index >= 0) {
            setCurrentStop(index);
            emit pickRequested(index);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_beforeDrag = m_ramp;
    m_dragAdded = false;
    m_draggedOff = false;
    m_dragMoved = false;
    m_pressX = at.x();
    if (index >= 0) {
        m_dragged = index;
    } else if (stopCount() < kMaxRampStops) {
        std::size_t added = 0;
        m_ramp.stops = rampWithStopAdded(m_ramp.stops, percentAt(at.x()), m_mixing, &added);
        m_dragged = int(added);
        m_dragAdded = true;
        m_current = m_dragged;
        showStops();
        emit dragging();
    } else {
        m_dragged = -1;
        return;
    }
    m_dragBase = m_ramp.stops;
    setCurrentStop(m_dragged);
    m_handles[m_dragged]->setFocus(Qt::MouseFocusReason);
}

void RampEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // A hand that shakes while clicking moves nothing.
    if (!m_dragMoved && std::abs(at.x() - m_pressX) < 2 && !isOffTheBar(at))
        return;
    m_dragMoved = true;
    m_draggedOff = isOffTheBar(at) && m_dragBase.size() > std::size_t(kMinRampStops);
    std::vector<RampStop> stops =
        m_draggedOff ? rampWithStopRemoved(m_dragBase, std::size_t(m_dragged))
                     : rampWithStopMoved(m_dragBase, std::size_t(m_dragged), percentAt(at.x()));
    m_ramp.stops = std::move(stops);
    showStops();
    emit dragging();
}

void RampEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragged < 0)
        return;
    const bool off = m_draggedOff;
    const bool added = m_dragAdded;
    m_dragged = -1;
    m_draggedOff = false;
    if (off)
        m_current = std::min(m_current, stopCount() - 1);
    m_dragBase.clear();
    showStops();
    if (m_ramp != m_beforeDrag)
        emit edited(m_beforeDrag, off ? removedText() : added ? addedText() : movedText());
}

void RampEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On the bar too: the first click has just added a stop there.
    const int index = handleAt(event->position().toPoint(), true);
    if (event->button() == Qt::LeftButton && index >= 0) {
        setCurrentStop(index);
        emit colourRequested(index);
        return;
    }
    // Anywhere else a second press as any other.
    mousePressEvent(event);
}

void RampEditor::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit menuRequested(m_current);
}

namespace {

void drawCommand(QPainter& p, RampCommand command)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (command) {
    case RampCommand::Spread:
        // Three stops evenly along a line, with arrows out to its ends.
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        for (qreal x : {2.5, 8.0, 13.5}) {
            p.setBrush(x == 8.0 ? QColor(250, 200, 40) : x < 8 ? QColor(220, 40, 40)
                                                                : QColor(40, 80, 220));
            p.drawRect(QRectF(x - 1.5, 10, 3, 4.5));
        }
        p.drawLine(QPointF(3, 4), QPointF(13, 4));
        p.drawPolyline(QPolygonF({QPointF(5, 2), QPointF(3, 4), QPointF(5, 6)}));
        p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(13, 4), QPointF(11, 6)}));
        break;
    case RampCommand::Reverse:
        // Two arrows, one each way.
        p.drawLine(QPointF(2, 5), QPointF(14, 5));
        p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(14, 5), QPointF(11, 8)}));
        p.drawLine(QPointF(2, 11), QPointF(14, 11));
        p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(2, 11), QPointF(5, 14)}));
        break;
    case RampCommand::Random: {
        // A die showing five.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        p.setPen(Qt::NoPen);
        const QColor dots[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(250, 180, 20),
                               QColor(40, 80, 220), QColor(150, 60, 200)};
        const QPointF at[] = {{5, 5}, {11, 5}, {8, 8}, {5, 11}, {11, 11}};
        for (int i = 0; i < 5; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 1.6, 1.6);
        }
        break;
    }
    case RampCommand::Down: {
        // Colours running top to bottom, with an arrow down beside them.
        QLinearGradient down(0, 2, 0, 14);
        down.setColorAt(0, QColor(220, 40, 40));
        down.setColorAt(0.5, QColor(250, 200, 40));
        down.setColorAt(1, QColor(40, 80, 220));
        p.setBrush(down);
        p.drawRect(QRectF(1.5, 1.5, 7, 13));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(12.5, 2), QPointF(12.5, 14));
        p.drawPolyline(QPolygonF({QPointF(10, 11.5), QPointF(12.5, 14), QPointF(15, 11.5)}));
        break;
    }
    }
}

} // namespace

QIcon RampCommandIcon(RampCommand command)
{
    QIcon icon;
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        const int side = int(std::lround(16 * scale));
        QPixmap pixmap(side, side);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawCommand(painter, command);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace rainquill
