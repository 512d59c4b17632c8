#include "swatch/glyph.h"

namespace rainquill {

namespace {
constexpr int kSlotReadX = 5;
constexpr int kSlotReadY = 5;
} // namespace

Raster SlotGlyph(Colour c)
{
    Raster glyph(kGlyphSide, kGlyphSide);
    // Only exactly 0 gets the white frame; (0, 0, 1) is "not black" and keeps the black one.
    const Colour pen = c == 0 ? kWhite : kBlack;
    glyph.rectangle(0, 0, kGlyphSide, kGlyphSide, pen, c);
    return glyph;
}

Colour ReadSlot(const Raster& glyph)
{
    return glyph.pixel(kSlotReadX, kSlotReadY);
}

} // namespace rainquill
