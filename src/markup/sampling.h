#pragma once

#include "swatch/raster.h"

#include <cstdint>

namespace rainquill {

// Where the lines of a text take their pixel rows.
enum class RowPlacement {
    // Line i of n takes row H * i / n, as the seven styles always have: the last line stops short
    // of the bottom edge.
    ByLineIndex,
    // Lines go down the swatch as characters go along it: the first line takes the top row, the
    // last line the bottom row, line L (1-based) of n between them row H * L / n. A ramp that runs
    // down the lines reaches its last colour on the last line, as it does on the last column.
    EdgeToEdge,
};

// How the lines of a conversion in the style take their rows: edge to edge for the colour ramp
// (which reads rows only when it runs down), by line index for the seven styles.
RowPlacement rowPlacementOf(int styleIndex);

// Reads a character's colour from the swatch: the pixel column follows the character's column
// scaled against the longest line (column 1 pinned to the left edge, the longest line's last
// column to the right edge), the pixel row follows the line's index among all lines as `rows`
// says. Products are formed in 64 bits, so no length of line or text overflows.
class Sampler
{
public:
    // Keeps a reference to the swatch, which must outlive the sampler.
    // Precondition: lineCount >= 1, longestLineLength >= 1, swatch not empty
    // (std::invalid_argument otherwise).
    Sampler(const Raster& swatch, std::int64_t lineCount, std::int64_t longestLineLength,
            RowPlacement rows = RowPlacement::ByLineIndex);

    // Precondition: 1 <= column <= longestLineLength, 0 <= line < lineCount
    // (std::out_of_range otherwise).
    Colour colourAt(std::int64_t column, std::int64_t line) const;

    int pixelColumn(std::int64_t column) const;
    int pixelRow(std::int64_t line) const;

    std::int64_t lineCount() const { return m_lineCount; }
    std::int64_t longestLineLength() const { return m_longest; }
    const Raster& swatch() const { return m_swatch; }

private:
    friend class ColumnCursor;

    const Raster& m_swatch;
    std::int64_t m_lineCount;
    std::int64_t m_longest;
    RowPlacement m_rows;
    // W = quotient * longest + remainder, so that a walk along a line needs no division.
    std::int64_t m_stepQuotient;
    std::int64_t m_stepRemainder;
};

// Walks the columns of a line from column 1 onwards and gives each one's pixel column exactly as
// Sampler::pixelColumn does, with an addition per step instead of a division.
class ColumnCursor
{
public:
    explicit ColumnCursor(const Sampler& sampler);

    std::int64_t column() const { return m_column; }
    int pixelColumn() const
    {
        if (m_column == 1)
            return 0;
        if (m_column == m_longest)
            return m_lastPixel;
        return static_cast<int>(m_quotient);
    }
    // Moves to the next column. Stepping past the longest line's length is allowed; the pixel
    // column is then not meaningful.
    void advance()
    {
        ++m_column;
        m_quotient += m_stepQuotient;
        m_remainder += m_stepRemainder;
        if (m_remainder >= m_longest) {
            m_remainder -= m_longest;
            ++m_quotient;
        }
    }

private:
    std::int64_t m_column = 1;
    std::int64_t m_longest;
    int m_lastPixel;
    std::int64_t m_stepQuotient;
    std::int64_t m_stepRemainder;
    // (W * column) div longest and (W * column) mod longest.
    std::int64_t m_quotient;
    std::int64_t m_remainder;
};

} // namespace rainquill
