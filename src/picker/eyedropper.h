#pragma once

#include "swatch/colour.h"

#include <functional>

class QWidget;

namespace rainquill {

// Starts one screen pick and returns at once; the pick then runs on events. The main window is
// hidden while the pointer is followed; on the right-button release `apply` receives the colour
// under the pointer, then the main window is shown again. Where the pointer cannot be followed the
// user is told, and the main window comes back without `apply` being called.
void StartPick(QWidget* mainWindow, std::function<void(Colour)> apply);

} // namespace rainquill
