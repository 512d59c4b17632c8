#pragma once

#include "markup/conversion.h"

#include <optional>
#include <string_view>
#include <vector>

namespace rainquill::cli {

// The input lines with their colour runs, as the conversion colours them, for the formats that
// are written from runs. Keeps references to the lines and the swatch.
class ColouredLines
{
public:
    ColouredLines(const std::vector<std::u16string_view>& lines, int styleIndex,
                  const Raster& swatch);

    std::size_t size() const { return m_lines.size(); }
    std::u16string_view line(std::size_t i) const { return m_lines[i]; }

    // The runs of line i; none for a blank line.
    std::vector<ColourRun> runs(std::size_t i) const;

    // The colour that the first run of line i + 1 must have to continue the last run of line i
    // across the line break. Precondition: runs are the non-empty runs of line i.
    Colour joinColour(std::size_t i, const std::vector<ColourRun>& runs) const;

private:
    const std::vector<std::u16string_view>& m_lines;
    int m_styleIndex;
    std::optional<Sampler> m_sampler; // none when every line is empty: nothing is sampled
};

} // namespace rainquill::cli
