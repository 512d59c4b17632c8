/*
 * Chooses and builds the pointer-following backend for a screen pick, and supplies the pixel
 * arithmetic the backends share. ChoosePickBackend decides from a PickEnvironment, which
 * CurrentPickBackend fills from the process environment and Qt's platform plugin.
 * createPickBackend turns only the X11 choice into a working backend; every other choice gets one
 * whose start fails. readScreenPixel grabs the one logical pixel under a point and uses
 * devicePixelInGrab to choose the device pixel inside that grab.
 */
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

// Where the pointer cannot be followed by the program itself.
class NullPickBackend : public PickBackend
{
public:
    using PickBackend::PickBackend;
    // Refusing here makes the eyedropper window end the pick and report that it could not follow
    // the pointer.
    bool start(QWidget*) override { return false; }
    void stop() override {}
    std::optional<Colour> pixelAt(const QPointF&) const override { return std::nullopt; }
};

} // namespace

QPointF PickBackend::pointerPos() const
{
    return QCursor::pos();
}

PickBackendKind ChoosePickBackend(const PickEnvironment& environment)
{
    // A recognised forced name wins over everything detected; any other value falls through to
    // detection.
    if (environment.forced == "x11")
        return PickBackendKind::X11;
    if (environment.forced == "portal")
        return PickBackendKind::Portal;
    if (environment.forced == "none")
        return PickBackendKind::None;
    // Wayland is tested before xcb, so Qt's xcb plugin running under XWayland still gets Portal.
    if (environment.sessionType == QLatin1String("wayland") || environment.waylandDisplay ||
        environment.platformName.startsWith(QLatin1String("wayland")))
        return PickBackendKind::Portal;
    if (environment.platformName == QLatin1String("xcb"))
        return PickBackendKind::X11;
    return PickBackendKind::None;
}

PickBackendKind CurrentPickBackend()
{
    PickEnvironment environment;
    environment.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    environment.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    environment.platformName = QGuiApplication::platformName();
    environment.forced = qgetenv(kBackendVariable);
    return ChoosePickBackend(environment);
}

std::unique_ptr<PickBackend> createPickBackend()
{
    if (CurrentPickBackend() == PickBackendKind::X11)
        return std::make_unique<X11PickBackend>();
    return std::make_unique<NullPickBackend>();
}

QPoint logicalPixel(const QPointF& globalPos)
{
    // Flooring rather than truncating: -0.5 gives -1, the pixel that actually contains the point.
    return QPoint(qFloor(globalPos.x()), qFloor(globalPos.y()));
}

QPoint devicePixelInGrab(const QPointF& globalPos, const QSize& grabSize)
{
    const QPoint cell = logicalPixel(globalPos);
    const auto inCell = [](qreal fraction, int extent) {
        // With a 2 × 2 grab and a fraction of 0.75, floor(1.5) gives 1. The clamp keeps the index
        // inside the grab, and an empty grab gives 0.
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
    // grabWindow takes coordinates relative to the screen, so the screen's origin is subtracted.
    const QPoint onScreen = cell - screen->geometry().topLeft();
    const QImage grab = screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage();
    if (grab.isNull())
        return std::nullopt;
    const QRgb pixel = grab.pixel(devicePixelInGrab(globalPos, grab.size()));
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace rainquill
