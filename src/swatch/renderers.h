#pragma once

#include "swatch/raster.h"

#include <array>

namespace rainquill {

constexpr int kSwatchSide = 88;

// Slot n (1 to 6) is at index n - 1.
using SlotColours = std::array<Colour, 6>;

// Each renderer repaints the whole swatch from the slots its style uses.
// Precondition: the swatch is kSwatchSide x kSwatchSide (std::invalid_argument otherwise).
void PreviewStyle1(Raster& swatch, const SlotColours& slots);  // left to right, slots 1 -> 3
void PreviewStyle15(Raster& swatch, const SlotColours& slots); // top to bottom, slots 1 -> 4
void PreviewStyle2(Raster& swatch, const SlotColours& slots);  // diagonal, slots 1 -> 6
void PreviewStyle25(Raster& swatch, const SlotColours& slots); // diagonal, slots 3 -> 4
void PreviewStyle3(Raster& swatch, const SlotColours& slots);  // curve 1 -> 2 -> 3
void PreviewStyle4(Raster& swatch, const SlotColours& slots);  // four corners 1, 3, 4, 6
void PreviewStyle5(Raster& swatch, const SlotColours& slots);  // two curves, six slots

// Runs the renderer of the style; -1 (no style selected) leaves the swatch as it is.
// Precondition: -1 <= styleIndex <= 6 (std::out_of_range otherwise).
void PreviewCurrentStyle(int styleIndex, Raster& swatch, const SlotColours& slots);

} // namespace rainquill
