#include "markup/line_runs.h"

#include "markup/grapheme_clusters.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <stdexcept>

namespace rainquill {

bool isWhiteSpaceCluster(std::u16string_view cluster)
{
    std::size_t k = 0;
    while (k < cluster.size()) {
        UChar32 c = 0;
        U16_NEXT(cluster.data(), k, cluster.size(), c);
        if (!u_isUWhiteSpace(c))
            return false;
    }
    return true;
}

std::vector<ColourRun> lineRuns(std::u16string_view line, std::int64_t lineIndex, int styleIndex,
                                const Sampler& sampler)
{
    return lineRuns(line, lineIndex, styleIndex, sampler, RunRules{});
}

std::vector<ColourRun> lineRuns(std::u16string_view line, std::int64_t lineIndex, int styleIndex,
                                const Sampler& sampler, const RunRules& rules)
{
    if (rules.step < 1)
        throw std::invalid_argument("lineRuns: the step must be at least 1");
    std::vector<ColourRun> runs;
    if (isBlankLine(line))
        return runs;
    const bool perLine = styleIndex == kPerLineStyle;
    if (perLine && !rules.plainSpaces) {
        runs.push_back({0, line.size(), sampler.colourAt(1, lineIndex)});
        return runs;
    }
    const Colour lineColour = perLine ? sampler.colourAt(1, lineIndex) : 0;
    GraphemeClusters clusters;
    clusters.setLine(line);
    std::size_t k = 0;
    while (k < line.size()) {
        const std::size_t end = clusters.clusterEnd(k);
        const std::size_t units = end - k;
        if (rules.plainSpaces && isWhiteSpaceCluster(line.substr(k, units))) {
            if (!runs.empty())
                runs.back().length += units;
            k = end;
            continue;
        }
        const auto stepStart = static_cast<std::int64_t>(k) / rules.step * rules.step;
        const Colour c = perLine ? lineColour : sampler.colourAt(stepStart + 1, lineIndex);
        if (!runs.empty() && runs.back().colour == c)
            runs.back().length += units;
        else
            runs.push_back({k, units, c});
        k = end;
    }
    return runs;
}

} // namespace rainquill
