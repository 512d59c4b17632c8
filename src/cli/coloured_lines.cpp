#include "cli/coloured_lines.h"

#include "swatch/catalogue.h"

#include <algorithm>

namespace rainquill::cli {

ColouredLines::ColouredLines(const std::vector<std::u16string_view>& lines, int styleIndex,
                             const Raster& swatch)
    : m_lines(lines), m_styleIndex(styleIndex)
{
    std::size_t longest = 0;
    for (const std::u16string_view line : lines)
        longest = std::max(longest, line.size());
    if (longest > 0) {
        m_sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()),
                          static_cast<std::int64_t>(longest));
    }
}

std::vector<ColourRun> ColouredLines::runs(std::size_t i) const
{
    if (!m_sampler)
        return {};
    return lineRuns(m_lines[i], static_cast<std::int64_t>(i), m_styleIndex, *m_sampler);
}

Colour ColouredLines::joinColour(std::size_t i, const std::vector<ColourRun>& runs) const
{
    if (m_styleIndex != kPerLineStyle)
        return runs.back().colour;
    // A line coloured whole still joins the next one by the colour under its last character:
    // its last run when coloured per character.
    return lineRuns(m_lines[i], static_cast<std::int64_t>(i), kNoStyle, *m_sampler).back().colour;
}

} // namespace rainquill::cli
