#pragma once

#include "swatch/colour.h"

namespace rainquill {

// A colour in Björn Ottosson's OKLab space: lightness 0 (black) to 1 (white), a from green (−) to
// red (+), b from blue (−) to yellow (+).
struct Oklab
{
    double lightness = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// The sRGB colour's OKLab coordinates: the sRGB transfer function decoded, then Ottosson's
// published matrices, in double precision.
Oklab toOklab(Colour c);

// Back to 8-bit sRGB, each channel rounded to nearest and clamped to 0-255 (coordinates outside
// the sRGB gamut land on its edge).
Colour fromOklab(const Oklab& lab);

// The two colours' OKLab coordinates mixed with the factor t (a + (b - a) * t), back in sRGB.
// Every 8-bit colour survives the round trip, so t = 0 gives a and t = 1 gives b.
// Precondition: 0 <= t <= 1 (std::invalid_argument otherwise).
Colour mixColoursOklab(Colour a, Colour b, double t);

} // namespace rainquill
