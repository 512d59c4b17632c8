// The target writer's entry points: writeTarget, writeColouredLines and convertToTarget.
// Escaping, segments, codes in the text, the run writers, the pass and the budget search
// (fitTarget) are in target_escape, target_segments, target_codes, run_writers, target_pass,
// output_line_lengths and target_fit.

#include "markup/target_writer.h"

#include "markup/character_references.h"
#include "markup/grapheme_clusters.h"
#include "markup/lines.h"
#include "markup/named_colours.h"
#include "markup/run_writers.h"
#include "markup/target_codes.h"
#include "markup/target_pass.h"
#include "markup/target_segments.h"

#include <algorithm>
#include <stdexcept>

namespace rainquill {

using namespace writing;

void writeTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                 const Raster& swatch, const OutputTarget& target, const TargetOptions& options,
                 std::int64_t step, const TextSink& sink)
{
    if (step < 1)
        throw std::invalid_argument("writeTarget: the step must be at least 1");
    TargetPass(lines, styleIndex, swatch, target, options)
        .write(
            step, [&sink](std::u16string_view piece, std::size_t) { sink(piece); }, true);
}

void writeColouredLines(const std::vector<std::u16string_view>& lines,
                        const std::vector<std::vector<std::optional<Colour>>>& colours,
                        const OutputTarget& target, const TargetOptions& options,
                        const TextSink& sink)
{
    if (colours.size() != lines.size())
        throw std::invalid_argument("writeColouredLines: a colour list for every line");
    if (unwritableFormatting(target, options.formatting) != 0)
        throw std::invalid_argument("writeColouredLines: the target cannot write that formatting");
    const MeasuredSink measuredSink = [&sink](std::u16string_view piece, std::size_t) {
        sink(piece);
    };
    std::optional<RunsWriter> runsWriter;
    std::optional<JsonWriter> jsonWriter;
    if (target.shape == TargetShape::JsonDocument)
        jsonWriter.emplace(target, options, measuredSink, lines.size(), true, nullptr);
    else
        runsWriter.emplace(target, options, measuredSink, true, nullptr,
                           holdsLiveCodes(target, lines), true);

    GraphemeClusters clusters;
    LineLayout layout;
    std::vector<std::optional<Colour>> shown;
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        const std::vector<std::optional<Colour>>* unitColours = &colours[i];
        if (unitColours->size() != line.size())
            throw std::invalid_argument("writeColouredLines: a colour for every code unit");
        const bool blank = isBlankLine(line);
        segments.clear();
        if (!blank) {
            if (target.bracketsOutsideTags && line.find_first_of(u"[]\\") != line.npos) {
                shown = *unitColours;
                colourBracketTagOpeners(line, shown);
                // A ']' stands between tags, uncoloured; a backslash takes the colour of what
                // follows it, so that it never ends a tag.
                layoutOf(line, true, false, clusters, layout);
                for (auto special = layout.specials.rbegin(); special != layout.specials.rend();
                     ++special) {
                    std::optional<Colour> state;
                    if (!special->bracket && special->end < line.size())
                        state = shown[special->end];
                    std::fill(shown.begin() + special->begin, shown.begin() + special->end, state);
                }
                unitColours = &shown;
            }
            // A surrogate pair takes the colour of its first unit.
            const auto unitsAt = [line](std::size_t k) {
                return detail::isPairAt(line, k) ? std::size_t(2) : std::size_t(1);
            };
            // A target of named colours shows each colour as the nearest named one.
            const auto colourAt = [&](std::size_t k) {
                const std::optional<Colour> colour = (*unitColours)[k];
                if (colour && target.namedColours)
                    return std::optional<Colour>(nearestNamedColour(*colour).colour);
                return colour;
            };
            for (std::size_t k = 0; k < line.size();) {
                const std::optional<Colour> colour = colourAt(k);
                std::size_t end = k + unitsAt(k);
                while (end < line.size() && colourAt(end) == colour)
                    end += unitsAt(end);
                segments.push_back({k, end - k, colour.has_value(), colour.value_or(0)});
                k = end;
            }
        }
        if (jsonWriter) {
            jsonWriter->line(i, line, segments);
        } else if (blank) {
            runsWriter->blankLine(i, line);
        } else {
            const Colour last = segments.back().colour;
            runsWriter->line(i, line, segments, last, std::nullopt);
        }
    }
    if (jsonWriter)
        jsonWriter->finish();
    else
        runsWriter->finish();
}

TargetText convertToTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                           const Raster& swatch, const OutputTarget& target,
                           const TargetOptions& options)
{
    TargetText result;
    result.fit = fitTarget(lines, styleIndex, swatch, target, options);
    if (!result.fit.fits)
        return result;
    writeTarget(lines, styleIndex, swatch, target, options, result.fit.step,
                [&result](std::u16string_view piece) { result.text += piece; });
    return result;
}

TargetText convertToTarget(const std::vector<std::u16string>& lines, int styleIndex,
                           const Raster& swatch, const OutputTarget& target,
                           const TargetOptions& options)
{
    return convertToTarget(std::vector<std::u16string_view>(lines.begin(), lines.end()), styleIndex,
                           swatch, target, options);
}

} // namespace rainquill
