#pragma once

#include "swatch/colour.h"

#include <functional>

class QWidget;

namespace rainquill {

// Starts one screen pick and returns at once; the pick then runs on events. The main window is
// hidden while it runs; a picked colour goes to `apply`, then the main window is shown again.
// On X11 the eyedropper window follows the pointer and the right-button release picks; in a
// Wayland session the desktop's own picker does it through the portal. Where no colour can be
// picked the user is told, and the main window comes back without `apply` being called. `apply`
// is never called once the main window is gone. Does nothing and returns false while a pick is
// running.
bool StartPick(QWidget* mainWindow, std::function<void(Colour)> apply);

// The same, started from a menu with no button held: on X11 the pointer is then moved with the
// mouse or the arrow keys (one pixel, ten with Shift) and Enter or a right click takes the colour.
bool StartKeyboardPick(QWidget* mainWindow, std::function<void(Colour)> apply);

// Whether a pick is running: the main window has stepped aside for it until it ends.
bool PickRunning();

// Ends a running pick because the main window is closing: nothing is applied, the main window is
// not shown again, the pointer is released and a pending request to the desktop is withdrawn.
// False when no pick was running.
bool AbandonPick();

} // namespace rainquill
