#pragma once

#include "swatch/colour.h"

#include <cstdint>

namespace rainquill {

// numerator / denominator taken in the double-extended format (64-bit significand, round to
// nearest even) and then rounded to a double: the mixing factor the renderers use.
// Evaluated exactly in integers, so it does not depend on the host's long double.
// Precondition: numerator >= 0, denominator > 0 (std::invalid_argument otherwise).
double mixFactor(std::int64_t numerator, std::int64_t denominator);

// Per channel: a + (b - a) * t, product and sum each rounded to a 64-bit significand, then
// truncated toward zero and taken modulo 256. Evaluated exactly in integers.
// Precondition: 0 <= t <= 1 (std::invalid_argument otherwise).
Colour mixColours(Colour a, Colour b, double t);

// How the renderers mix two colours: the channel-wise mix above, or a perceptual one that mixes
// the colours' OKLab coordinates (swatch/oklab.h). Standard is the default everywhere.
enum class Mixing { Standard, Oklab };

// mixColours for Standard, mixColoursOklab for Oklab.
// Precondition: 0 <= t <= 1 (std::invalid_argument otherwise).
Colour mixColours(Colour a, Colour b, double t, Mixing mixing);

} // namespace rainquill
