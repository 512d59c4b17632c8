#pragma once

#include "swatch/colour.h"

#include <QPixmap>

#include <vector>

namespace rainquill {

// The pictures of the command buttons, drawn at their own pixel sizes. Each is drawn once, by the
// first thread to ask; DrawButtonPictures draws them all, on any thread, once the application
// object exists (a painter asks it for the default font).
void DrawButtonPictures();
QPixmap ConvertPicture(); // 16 x 16: an arrow bending down into a tray
QPixmap CopyPicture();    // 17 x 17: a document with an arrow
QPixmap ClearPicture();   // 18 x 18: a document with an arrow pointing at a burst
QPixmap HeartPicture();   // 32 x 32: a red heart

// A strip of the colours, equal bands from left to right in a thin grey frame, `size` pixels
// large on a screen of that pixel ratio; an empty frame for no colours.
QPixmap ColourStripPicture(const std::vector<Colour>& colours, QSize size,
                           qreal devicePixelRatio = 1.0);

} // namespace rainquill
