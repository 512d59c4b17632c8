#pragma once

#include "swatch/colour.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <memory>
#include <optional>

class QWidget;

namespace rainquill {

// What a screen pick needs of the platform: follow the pointer anywhere on the screen, hear the
// right-button release wherever it happens, and read one pixel of the screen. Positions are global
// logical coordinates; under scaling they may carry fractions of a logical pixel.
//
// A backend that cannot watch the pointer itself (a desktop portal's colour picker, say) fits by
// returning true from start(), emitting rightReleased() when its own picker answers and answering
// pixelAt() with the colour it was given.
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

signals:
    void pointerMoved(const QPointF& globalPos);
    void rightReleased(const QPointF& globalPos);
};

// Names the backend RAINQUILL_PICKER_BACKEND may force: "x11", or "none" for one that always
// refuses (what Wayland and other platforms get until they have a backend of their own).
constexpr const char* kBackendVariable = "RAINQUILL_PICKER_BACKEND";

// The backend for the running platform, or the one the environment forces.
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
