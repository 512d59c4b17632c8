#pragma once

#include "swatch/raster.h"

namespace rainquill {

constexpr int kGlyphSide = 16;

// The 16 x 16 glyph of a colour button: the colour inside a 1-pixel frame that is white when the
// colour is exactly 0 (so a black slot stays visible) and black for every other colour.
Raster SlotGlyph(Colour c);

// The colour a glyph holds: its pixel at (5, 5).
Colour ReadSlot(const Raster& glyph);

} // namespace rainquill
