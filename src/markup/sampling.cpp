#include "markup/sampling.h"

#include "swatch/catalogue.h"

#include <stdexcept>

namespace rainquill {

RowPlacement rowPlacementOf(int styleIndex)
{
    return styleIndex == kRampStyle ? RowPlacement::EdgeToEdge : RowPlacement::ByLineIndex;
}

Sampler::Sampler(const Raster& swatch, std::int64_t lineCount, std::int64_t longestLineLength,
                 RowPlacement rows)
    : m_swatch(swatch), m_lineCount(lineCount), m_longest(longestLineLength), m_rows(rows)
{
    if (lineCount < 1 || longestLineLength < 1 || swatch.width() < 1 || swatch.height() < 1)
        throw std::invalid_argument("Sampler: needs a line, a character and a non-empty swatch");
    m_stepQuotient = swatch.width() / longestLineLength;
    m_stepRemainder = swatch.width() % longestLineLength;
}

int Sampler::pixelColumn(std::int64_t column) const
{
    if (column < 1 || column > m_longest)
        throw std::out_of_range("Sampler: column outside the longest line");
    // Column 1 is tested first, so a longest line of one character samples the left edge too.
    if (column == 1)
        return 0;
    if (column == m_longest)
        return m_swatch.width() - 1;
    return static_cast<int>(m_swatch.width() * column / m_longest);
}

int Sampler::pixelRow(std::int64_t line) const
{
    if (line < 0 || line >= m_lineCount)
        throw std::out_of_range("Sampler: line outside the text");
    if (m_rows == RowPlacement::EdgeToEdge) {
        // As pixelColumn, with the line's number from 1: the first line is tested first, so that
        // a text of one line takes the top row.
        if (line == 0)
            return 0;
        if (line == m_lineCount - 1)
            return m_swatch.height() - 1;
        return static_cast<int>(m_swatch.height() * (line + 1) / m_lineCount);
    }
    return static_cast<int>(m_swatch.height() * line / m_lineCount);
}

Colour Sampler::colourAt(std::int64_t column, std::int64_t line) const
{
    return m_swatch.pixel(pixelColumn(column), pixelRow(line));
}

ColumnCursor::ColumnCursor(const Sampler& sampler)
    : m_longest(sampler.m_longest), m_lastPixel(sampler.m_swatch.width() - 1),
      m_stepQuotient(sampler.m_stepQuotient), m_stepRemainder(sampler.m_stepRemainder),
      m_quotient(sampler.m_stepQuotient), m_remainder(sampler.m_stepRemainder)
{}

} // namespace rainquill
