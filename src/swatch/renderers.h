#pragma once

#include "swatch/mix.h"
#include "swatch/raster.h"

#include <array>

namespace rainquill {

constexpr int kSwatchSide = 88;

// Slot n (1 to 6) is at index n - 1.
using SlotColours = std::array<Colour, 6>;

// Each renderer repaints the whole swatch from the slots its style uses, mixing them the given way
// (the channel-wise Mixing::Standard when none is given). A mix of mixes takes their 8-bit results
// in either way.
// Precondition: the swatch is kSwatchSide x kSwatchSide (std::invalid_argument otherwise).
void paintLeftToRight(Raster& swatch, const SlotColours& slots); // left to right, slots 1 -> 3
void paintTopToBottom(Raster& swatch, const SlotColours& slots); // top to bottom, slots 1 -> 4
void paintDiagonalFromTopLeft(Raster& swatch, const SlotColours& slots);  // diagonal, slots 1 -> 6
void paintDiagonalFromTopRight(Raster& swatch, const SlotColours& slots); // diagonal, slots 3 -> 4
void paintThreeColourCurve(Raster& swatch, const SlotColours& slots);     // curve 1 -> 2 -> 3
void paintFourCorners(Raster& swatch, const SlotColours& slots);          // four corners 1, 3, 4, 6
void paintTwoCurves(Raster& swatch, const SlotColours& slots);            // two curves, six slots

void paintLeftToRight(Raster& swatch, const SlotColours& slots, Mixing mixing);
void paintTopToBottom(Raster& swatch, const SlotColours& slots, Mixing mixing);
void paintDiagonalFromTopLeft(Raster& swatch, const SlotColours& slots, Mixing mixing);
void paintDiagonalFromTopRight(Raster& swatch, const SlotColours& slots, Mixing mixing);
void paintThreeColourCurve(Raster& swatch, const SlotColours& slots, Mixing mixing);
void paintFourCorners(Raster& swatch, const SlotColours& slots, Mixing mixing);
void paintTwoCurves(Raster& swatch, const SlotColours& slots, Mixing mixing);

// Runs the renderer of the style; -1 (no style selected) leaves the swatch as it is.
// Precondition: -1 <= styleIndex <= 6 (std::out_of_range otherwise).
void paintStyle(int styleIndex, Raster& swatch, const SlotColours& slots,
                Mixing mixing = Mixing::Standard);

} // namespace rainquill
