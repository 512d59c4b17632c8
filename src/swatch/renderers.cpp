/*
 * Repaints an 88 x 88 swatch as one of seven gradients built from the slot colours. Each renderer
 * without a Mixing argument forwards Mixing::Standard to its twin. The twin checks the size, reads
 * its slots through slot(), and paints with mixColours at factors from mixFactor over one of three
 * denominators. paintStyle picks the renderer for a style index through the style catalogue.
 */
#include "swatch/renderers.h"

#include "swatch/catalogue.h"
#include "swatch/mix.h"

#include <stdexcept>

namespace rainquill {

namespace {

// The mixing denominators: the side, where a gradient stops one step short of its far colour;
// the side less one, where it reaches it; width plus height for the diagonals.
constexpr int kShortDenominator = kSwatchSide;
constexpr int kFullDenominator = kSwatchSide - 1;
constexpr int kDiagonalDenominator = 2 * kSwatchSide;

Colour slot(const SlotColours& slots, int n)
{
    // operator[] does no range check, so n must be 1 to 6.
    return slots[static_cast<std::size_t>(n - 1)];
}

void requireSwatch(const Raster& swatch)
{
    // The check comes before any painting, so a wrongly sized raster is left untouched.
    if (swatch.width() != kSwatchSide || swatch.height() != kSwatchSide)
        throw std::invalid_argument("swatch renderer: the swatch must be 88 x 88");
}

// The three-colour curve: c1 -> c3 with c2 as control point, every mix rounding on its own.
Colour curve(Colour c1, Colour c2, Colour c3, double u, Mixing mixing)
{
    return mixColours(mixColours(c1, c2, u, mixing), mixColours(c2, c3, u, mixing), u, mixing);
}

} // namespace

void paintLeftToRight(Raster& swatch, const SlotColours& slots)
{
    paintLeftToRight(swatch, slots, Mixing::Standard);
}

void paintTopToBottom(Raster& swatch, const SlotColours& slots)
{
    paintTopToBottom(swatch, slots, Mixing::Standard);
}

void paintDiagonalFromTopLeft(Raster& swatch, const SlotColours& slots)
{
    paintDiagonalFromTopLeft(swatch, slots, Mixing::Standard);
}

void paintDiagonalFromTopRight(Raster& swatch, const SlotColours& slots)
{
    paintDiagonalFromTopRight(swatch, slots, Mixing::Standard);
}

void paintThreeColourCurve(Raster& swatch, const SlotColours& slots)
{
    paintThreeColourCurve(swatch, slots, Mixing::Standard);
}

void paintFourCorners(Raster& swatch, const SlotColours& slots)
{
    paintFourCorners(swatch, slots, Mixing::Standard);
}

void paintTwoCurves(Raster& swatch, const SlotColours& slots)
{
    paintTwoCurves(swatch, slots, Mixing::Standard);
}

void paintLeftToRight(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    const Colour from = slot(slots, 1);
    const Colour to = slot(slots, 3);
    // One step more than there are columns: the last line, at factor 1, falls outside.
    for (int x = 0; x <= kSwatchSide; ++x)
        swatch.line(x, 0, x, kSwatchSide,
                    mixColours(from, to, mixFactor(x, kShortDenominator), mixing));
}

void paintTopToBottom(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    const Colour from = slot(slots, 1);
    const Colour to = slot(slots, 4);
    // Each horizontal line runs from column 0 to 88, and its excluded end point is column 88,
    // which is outside anyway, so rows 0 to 87 fill edge to edge and row 88 is dropped;
    // left-to-right does the same with columns.
    for (int y = 0; y <= kSwatchSide; ++y)
        swatch.line(0, y, kSwatchSide, y,
                    mixColours(from, to, mixFactor(y, kShortDenominator), mixing));
}

void paintDiagonalFromTopLeft(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    const Colour from = slot(slots, 1);
    const Colour to = slot(slots, 6);
    for (int y = 0; y <= kSwatchSide; ++y) {
        // Row and column 88 are dropped by setPixel; inside the swatch x + y runs from 0 at the
        // top-left to 174 at the bottom-right, against a denominator of 176.
        for (int x = 0; x <= kSwatchSide; ++x)
            swatch.setPixel(x, y,
                            mixColours(from, to, mixFactor(x + y, kDiagonalDenominator), mixing));
    }
}

void paintDiagonalFromTopRight(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    const Colour from = slot(slots, 3);
    const Colour to = slot(slots, 4);
    // Mirrored about column 88, not 87: the top-right pixel is already one step along.
    for (int y = 0; y <= kSwatchSide; ++y) {
        // x = 0 maps to column 88 and is dropped, so the top-right pixel (87, 0) gets x + y = 1
        // and the bottom-left pixel (0, 87) gets 88 + 87 = 175.
        for (int x = 0; x <= kSwatchSide; ++x)
            swatch.setPixel(kSwatchSide - x, y,
                            mixColours(from, to, mixFactor(x + y, kDiagonalDenominator), mixing));
    }
}

void paintThreeColourCurve(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    const Colour c1 = slot(slots, 1);
    const Colour c2 = slot(slots, 2);
    const Colour c3 = slot(slots, 3);
    for (int x = 0; x < kSwatchSide; ++x) {
        // The colour depends only on the column, so it is worked out once and copied down all 88
        // rows.
        const Colour c = curve(c1, c2, c3, mixFactor(x, kShortDenominator), mixing);
        for (int y = 0; y < kSwatchSide; ++y)
            swatch.setPixel(x, y, c);
    }
}

void paintFourCorners(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    const Colour topLeft = slot(slots, 1);
    const Colour topRight = slot(slots, 3);
    const Colour bottomLeft = slot(slots, 4);
    const Colour bottomRight = slot(slots, 6);
    for (int y = 0; y < kSwatchSide; ++y) {
        // By the denominators above, the vertical factor stops one step short of slots 4 and 6 on
        // the bottom row, while the horizontal mix over the full denominator reaches the
        // right-hand colour at column 87.
        const double u = mixFactor(y, kShortDenominator);
        const Colour left = mixColours(topLeft, bottomLeft, u, mixing);
        const Colour right = mixColours(topRight, bottomRight, u, mixing);
        for (int x = 0; x < kSwatchSide; ++x)
            swatch.setPixel(x, y, mixColours(left, right, mixFactor(x, kFullDenominator), mixing));
    }
}

void paintTwoCurves(Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    requireSwatch(swatch);
    for (int x = 0; x < kSwatchSide; ++x) {
        const double u = mixFactor(x, kShortDenominator);
        // Both curves share the column's factor; the vertical mix between them then uses the full
        // denominator, so row 87 takes mixFactor(87, 87).
        const Colour top = curve(slot(slots, 1), slot(slots, 2), slot(slots, 3), u, mixing);
        const Colour bottom = curve(slot(slots, 4), slot(slots, 5), slot(slots, 6), u, mixing);
        for (int y = 0; y < kSwatchSide; ++y)
            swatch.setPixel(x, y, mixColours(top, bottom, mixFactor(y, kFullDenominator), mixing));
    }
}

void paintStyle(int styleIndex, Raster& swatch, const SlotColours& slots, Mixing mixing)
{
    // kNoStyle is tested before the range check, which would otherwise reject it.
    if (styleIndex == kNoStyle)
        return;
    if (styleIndex < 0 || styleIndex >= kStyleCount)
        throw std::out_of_range("paintStyle: no such style");
    // The index is a catalogue position, so the entry's paint function decides which renderer
    // runs.
    StyleCatalogue()[static_cast<std::size_t>(styleIndex)].paint(swatch, slots, mixing);
}

} // namespace rainquill
