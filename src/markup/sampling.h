#pragma once

#include "swatch/raster.h"

#include <cstdint>

namespace rainquill {

// Reads a character's colour from the swatch: the pixel column follows the character's column
// scaled against the longest line (column 1 pinned to the left edge, the longest line's last
// column to the right edge), the pixel row follows the line's index among all lines.
// Products are formed in 64 bits, so no length of line or text overflows.
class Sampler
{
public:
    // Keeps a reference to the swatch, which must outlive the sampler.
    // Precondition: lineCount >= 1, longestLineLength >= 1, swatch not empty
    // (std::invalid_argument otherwise).
    Sampler(const Raster& swatch, std::int64_t lineCount, std::int64_t longestLineLength);

    // Precondition: 1 <= column <= longestLineLength, 0 <= line < lineCount
    // (std::out_of_range otherwise).
    Colour GetColor(std::int64_t column, std::int64_t line) const;

    int pixelColumn(std::int64_t column) const;
    int pixelRow(std::int64_t line) const;

    std::int64_t lineCount() const { return m_lineCount; }
    std::int64_t longestLineLength() const { return m_longest; }
    const Raster& swatch() const { return m_swatch; }

private:
    const Raster& m_swatch;
    std::int64_t m_lineCount;
    std::int64_t m_longest;
};

} // namespace rainquill
