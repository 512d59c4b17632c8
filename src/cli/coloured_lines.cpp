/*
 * Wraps the conversion's colouring line by line: the constructor sizes one Sampler over the swatch
 * from the line count and the longest line, and runs and joinColour hand each line, its index, the
 * style and that sampler to lineRuns and lineJoinColour.
 */
#include "cli/coloured_lines.h"

#include "markup/lines.h"

namespace rainquill::cli {

ColouredLines::ColouredLines(const std::vector<std::u16string_view>& lines, int styleIndex,
                             const Raster& swatch)
    : m_lines(lines), m_styleIndex(styleIndex)
{
    const std::int64_t longest = longestLineLength(lines);
    if (longest > 0)
        m_sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest);
}

std::vector<ColourRun> ColouredLines::runs(std::size_t i) const
{
    if (!m_sampler)
        return {};
    return lineRuns(m_lines[i], static_cast<std::int64_t>(i), m_styleIndex, *m_sampler);
}

Colour ColouredLines::joinColour(std::size_t i, const std::vector<ColourRun>& runs) const
{
    // m_sampler is dereferenced without a check; it is set whenever line i has runs, since runs
    // gives none without it.
    return lineJoinColour(m_lines[i], static_cast<std::int64_t>(i), m_styleIndex, *m_sampler,
                          runs.back().colour);
}

} // namespace rainquill::cli
