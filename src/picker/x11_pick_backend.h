#pragma once

#include "picker/pick_backend.h"

#include <QAbstractNativeEventFilter>

namespace rainquill {

// X11 (Qt's xcb platform). The eyedropper window takes an active pointer grab, so motion and the
// release are reported to it wherever the pointer is; they are read straight from the X events,
// in device pixels, since Qt rounds positions to whole logical pixels on scaled screens. It holds
// the keyboard as well, so its keys reach it whichever window had the focus: Escape cancels,
// Enter takes the colour under the pointer and the arrow keys move the pointer. The
// screen is read through the root window, and the window keeps a one-pixel hole in its shape
// where the pointer sits so the read sees beneath it.
class X11PickBackend : public PickBackend, private QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    using PickBackend::PickBackend;
    ~X11PickBackend() override;

    bool start(QWidget* window) override;
    void stop() override;
    std::optional<Colour> pixelAt(const QPointF& globalPos) const override;
    QPointF pointerPos() const override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void reportRelease(const QPointF& globalPos);
    void reportCancel();
    // Escape cancels, Enter takes the colour under the pointer, the arrow keys move the pointer
    // one pixel (ten with Shift).
    void keyPressed(quint8 keycode, bool shift);

    bool m_grabbing = false;
    bool m_keyboardGrabbed = false;
    quint32 m_windowId = 0; // the X window of the grab
    // The release, Enter or Escape has been seen; whichever came first ends the pick.
    bool m_endSeen = false;
};

// A global position in X root-window (device) pixels as Qt's logical coordinates, fractions kept.
// Qt leaves every screen's top-left corner where it is and scales the screen from there.
QPointF fromDevicePixels(const QPoint& device);

} // namespace rainquill
