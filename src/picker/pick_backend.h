#pragma once

#include "swatch/colour.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace rainquill {

// What a screen pick needs of the platform: follow the pointer anywhere on the screen, hear the
// right-button release wherever it happens, hear Escape wherever the focus is, and read one pixel
// of the screen. Positions are global logical coordinates; under scaling they may carry fractions
// of a logical pixel.
//
// The desktop portal's colour picker is not one of these: it neither follows the pointer nor
// reads the screen for us (see portal_pick.h).
class PickBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts following the pointer on behalf of `window`, which must be shown. False when the
    // platform refuses; then nothing is followed.
    virtual bool start(QWidget* window) = 0;
    // Stops following: no signal comes after this. Harmless when not started.
    virtual void stop() = 0;
    // The colour shown at a screen point beneath the eyedropper window, or nothing when the screen
    // cannot be read there.
    virtual std::optional<Colour> pixelAt(const QPointF& globalPos) const = 0;
    virtual QPointF pointerPos() const;
    // Whether the pick began with the right button pressed (the default), so that finding it up
    // already at the start means a quick click that has ended; false for a pick from a menu.
    void setButtonHeld(bool held) { m_buttonHeld = held; }
    bool buttonHeld() const { return m_buttonHeld; }

signals:
    void pointerMoved(const QPointF& globalPos);
    // The right button came up, or Enter was pressed: the colour at globalPos is taken.
    void rightReleased(const QPointF& globalPos);
    // The user pressed Escape: the pick ends with nothing taken.
    void cancelRequested();

private:
    bool m_buttonHeld = true;
};

// How a screen pick is made. `X11` follows the pointer itself (an X11 session on Qt's xcb
// plugin); `Portal` asks the desktop portal's colour picker (a Wayland session, whatever Qt's
// plugin: under XWayland the X11 way reads the X root, not what the user sees); `None` refuses.
enum class PickBackendKind { X11, Portal, None };

// Forces a backend by name: "x11", "portal" or "none". Any other value is ignored.
constexpr const char* kBackendVariable = "RAINQUILL_PICKER_BACKEND";

// What the choice depends on: XDG_SESSION_TYPE, whether WAYLAND_DISPLAY is set, Qt's platform
// plugin, and the value of kBackendVariable.
struct PickEnvironment
{
    QString sessionType;
    bool waylandDisplay = false;
    QString platformName;
    QByteArray forced;
};

PickBackendKind ChoosePickBackend(const PickEnvironment& environment);
// The backend for this process's environment and platform plugin.
PickBackendKind CurrentPickBackend();

// The pointer-following backend for the eyedropper window: X11 where that is the current choice,
// otherwise one that always refuses.
std::unique_ptr<PickBackend> createPickBackend();

// Reads the screen pixel under a global point through QScreen::grabWindow on the screen holding it.
std::optional<Colour> readScreenPixel(const QPointF& globalPos);

// A grab of one logical pixel holds about dpr × dpr device pixels under scaling; this is the one
// under `globalPos` for a grab of `grabSize` taken at the logical pixel containing it.
QPoint devicePixelInGrab(const QPointF& globalPos, const QSize& grabSize);

// The logical pixel containing a global point (rounding would pick a neighbour for fractions of
// a half or more).
QPoint logicalPixel(const QPointF& globalPos);

} // namespace rainquill
