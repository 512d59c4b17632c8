#pragma once

#include "swatch/colour.h"

#include <array>

namespace rainquill {

// One of the 16 colours that Minecraft's legacy codes name, &0 to &f.
struct NamedColour
{
    char16_t code; // 0-9, a-f
    Colour colour;
};
const std::array<NamedColour, 16>& namedColours();

// The named colour nearest to `colour` by Euclidean distance in OKLab; of two as near, the
// lower code.
const NamedColour& nearestNamedColour(Colour colour);

} // namespace rainquill
