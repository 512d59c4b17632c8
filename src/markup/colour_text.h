#pragma once

#include "swatch/colour.h"

#include <cstdint>
#include <string>

namespace rainquill {

// value in hexadecimal, digits A-F upper case, padded with zeros to at least `digits` digits.
std::string hexDigits(std::uint32_t value, int digits);

// Reorders a colour text written blue pair first (BBGGRR) into red pair first (RRGGBB):
// characters 5-6, then 3-4, then 1-2. Parts beyond the end are empty; characters after the
// sixth are ignored.
std::string redPairFirst(const std::string& text);

// The six-digit RRGGBB text written into markup: redPairFirst(hexDigits(c, 6)).
std::string ColourText(Colour c);

} // namespace rainquill
