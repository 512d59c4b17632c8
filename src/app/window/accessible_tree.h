#pragma once

namespace rainquill {

// Keeps windows that are never on screen out of what screen readers see: the browser engine
// renders the preview through an offscreen window of its own, which would otherwise stand beside
// the main window as a frame named "Offscreen". Must run before the application object exists.
void KeepOffscreenWindowsFromScreenReaders();

} // namespace rainquill
