#pragma once

namespace rainquill {

// Keeps windows that are never on screen out of what screen readers see: the browser engine
// renders the preview through an offscreen window of its own, which would otherwise stand beside
// the main window as a frame named "Offscreen". Must run before the application object exists.
void KeepOffscreenWindowsFromScreenReaders();

// Describes the main window to screen readers as the program's one frame, and the framed panels
// inside it as groupings (as frames, screen readers take them for windows of their own). Must run
// once the application object exists, before the window's controls are made.
void DescribeWindowPartsToScreenReaders();

} // namespace rainquill
