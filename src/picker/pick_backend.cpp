#include "picker/pick_backend.h"

#include "picker/x11_pick_backend.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QtMath>

#include <algorithm>

namespace rainquill {

namespace {

// Where the pointer cannot be followed (Wayland, or a platform without a backend yet).
class NullPickBackend : public PickBackend
{
public:
    using PickBackend::PickBackend;
    bool start(QWidget*) override { return false; }
    void stop() override {}
    std::optional<Colour> pixelAt(const QPointF&) const override { return std::nullopt; }
};

} // namespace

QPointF PickBackend::pointerPos() const
{
    return QCursor::pos();
}

std::unique_ptr<PickBackend> createPickBackend()
{
    const QByteArray forced = qgetenv(kBackendVariable);
    if (forced == "none")
        return std::make_unique<NullPickBackend>();
    if (forced == "x11" || QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11PickBackend>();
    return std::make_unique<NullPickBackend>();
}

QPoint logicalPixel(const QPointF& globalPos)
{
    return QPoint(qFloor(globalPos.x()), qFloor(globalPos.y()));
}

QPoint devicePixelInGrab(const QPointF& globalPos, const QSize& grabSize)
{
    const QPoint cell = logicalPixel(globalPos);
    const auto inCell = [](qreal fraction, int extent) {
        return std::clamp(qFloor(fraction * extent), 0, std::max(extent - 1, 0));
    };
    return QPoint(inCell(globalPos.x() - cell.x(), grabSize.width()),
                  inCell(globalPos.y() - cell.y(), grabSize.height()));
}

std::optional<Colour> readScreenPixel(const QPointF& globalPos)
{
    const QPoint cell = logicalPixel(globalPos);
    QScreen* screen = QGuiApplication::screenAt(cell);
    if (!screen)
        return std::nullopt;
    const QPoint onScreen = cell - screen->geometry().topLeft();
    const QImage grab = screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage();
    if (grab.isNull())
        return std::nullopt;
    const QRgb pixel = grab.pixel(devicePixelInGrab(globalPos, grab.size()));
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace rainquill
