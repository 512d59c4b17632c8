#pragma once

// The pass that writes or measures lines in a target at any step, and keeps the counting state
// the budget search uses. Internal to the target writer.

#include "markup/grapheme_clusters.h"
#include "markup/line_runs.h"
#include "markup/lines.h"
#include "markup/output_targets.h"
#include "markup/run_writers.h"
#include "markup/sampling.h"
#include "markup/target_segments.h"
#include "markup/target_writer.h"
#include "swatch/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rainquill::writing {

// The length of each line's text in the target's output: the part of it no step changes, but
// for the colour codes written again at live codes.
std::vector<std::size_t> textLengths(const std::vector<std::u16string_view>& lines,
                                     const OutputTarget& target);

// Writes lines in a target with any step; the lines' layouts may be found once for many steps.
class TargetPass
{
public:
    TargetPass(const std::vector<std::u16string_view>& lines, int styleIndex, const Raster& swatch,
               const OutputTarget& target, const TargetOptions& options);

    // The text holds live codes of the target: the colour codes written again at them make the
    // output's length depend on where the runs change.
    bool textHoldsLiveCodes() const { return m_liveCodes; }

    // Finds every line's layout now, for passes that measure many steps; with sources, also
    // what segmentChange needs.
    void keepLayouts(bool withSources);

    // Needs keepLayouts before. When the colour codes written again at the text's live codes are
    // as long at every step (a run's codes as long whatever its colour, and every live code in a
    // coloured run: no brackets kept outside tags), adds their length to each line's text
    // length, and measures without text leave them out from then on: a step's measure then
    // costs as much as its runs, not as the line's live codes.
    void countRestatesWithText(std::vector<std::size_t>& lineTexts);

    // Whether lineLengthInContext may be used: a target writing a line of output for each line.
    // (A run that a line continues has the colour that line starts in, so the codes closing it
    // are the same however far back it was opened, even where their length depends on it.)
    bool measuresLinesInContext() const
    {
        return m_target.shape == TargetShape::Runs && m_target.lineJoin.empty() &&
               m_target.documentStart.empty();
    }

    // For each line, the earlier line whose last run decides how it starts: the last one before
    // it with a coloured cluster, unless a blank line, which ends every run, comes between; kNone
    // when none does. Lines of white space alone between them leave the writer as it was.
    std::vector<std::size_t> linesBefore() const;

    // Needs keepLayouts before and measuresLinesInContext. Output line i's length with this step,
    // without its line break, the text's length taken from lineTexts: written from the lines that
    // decide it alone, the line before that decides how it starts, i and the next line, whose run
    // may continue line i's. `before`: line i's of linesBefore().
    std::size_t lineLengthInContext(std::size_t i, std::size_t before, std::int64_t step,
                                    const std::vector<std::size_t>& lineTexts);

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // Needs keepLayouts before. For a target whose runs never go on into the next line: what line
    // i adds to the output with this step, written on its own, the text's length taken from
    // lineTexts. It differs from the line's part of the whole output by the same at every step
    // (a document's start for the join before it, a JSON line's comma).
    std::size_t pieceAlone(std::size_t i, std::int64_t step,
                           const std::vector<std::size_t>& lineTexts);

    // Needs keepLayouts before. Whether line i has two runs at least with this step, told from
    // the colours of the steps that hold its first and last coloured clusters alone; false when
    // that does not tell. Only for a target that keeps no brackets outside its tags, whose every
    // run is then a coloured segment of its own.
    bool twoRunsAtLeast(std::size_t i, std::int64_t step);

    // Counting segments instead of writing, for steps asked in ascending order: makes ready
    // what segmentChange needs. Needs keepLayouts(true) before. joins: the target continues a
    // run into the next line when the colours meet.
    void prepareCounting(bool joins);

    // How many more runs the output has with this step than with one colour a line: every
    // coloured segment more, less every join across lines more. Steps must ascend.
    std::int64_t segmentChange(std::int64_t step, const std::function<void()>& checkpoint);

    // Without writeText the sink gets everything but the lines' text, and with each piece the
    // length of the text left out of it, from textLengths when given.
    void write(std::int64_t step, const MeasuredSink& sink, bool writeText,
               const std::vector<std::size_t>* textLengths = nullptr);

    // Needs keepLayouts before. For a target that writes every line on its own (no runs joined
    // across lines, a line of output for each): the length of line i's output with this step,
    // without its line break, given the length of its text as written.
    std::size_t measureLine(std::size_t i, std::int64_t step, std::size_t textLength);

    // Whether line i, not blank, has no coloured cluster (white space alone, plain).
    bool whiteSpaceAlone(std::size_t i) const
    {
        return !isBlankLine(m_lines[i]) && m_layouts[i].colouredStarts.empty();
    }

    // The step from which line i's first coloured cluster is in the first step, its first run's
    // colour then that of column 1. Needs keepLayouts before.
    std::int64_t firstColourStep(std::size_t i) const
    {
        const std::vector<std::uint32_t>& starts = m_layouts[i].colouredStarts;
        return isBlankLine(m_lines[i]) || starts.empty()
                   ? 1
                   : static_cast<std::int64_t>(starts.front()) + 1;
    }

    // The step from which line i is one colour: every cluster of it in the first step. Needs
    // keepLayouts before.
    std::int64_t oneColourStep(std::size_t i) const
    {
        const std::vector<std::uint32_t>& starts = m_layouts[i].colouredStarts;
        return isBlankLine(m_lines[i]) || starts.empty()
                   ? 1
                   : static_cast<std::int64_t>(starts.back()) + 1;
    }

private:
    // Line i's runs and segments with these rules, into m_runs and m_segments.
    void findSegments(std::size_t i, const RunRules& rules);

    // Line i, its segments found, by a writer of runs.
    void writeLine(std::size_t i, RunsWriter& writer);

    // The named colour nearest to a colour, remembered: a search over many steps asks for the
    // swatch's few colours again and again.
    Colour namedColourOf(Colour colour);

    // Each run in the named colour nearest to its own; runs of one named colour become one.
    void toNamedColours(std::vector<ColourRun>& runs);

    // The neighbouring sources of one stretch whose colours differ in m_runs.
    std::size_t colourChanges(const std::vector<ColourSource>& sources) const;

    struct LinePair
    {
        std::size_t first;
        std::size_t second;
    };
    std::int64_t pairSaturation(const LinePair& pair) const
    {
        return std::max(m_saturation[pair.first], m_saturation[pair.second]);
    }
    const std::vector<std::u16string_view>& m_lines;
    int m_styleIndex;
    const OutputTarget& m_target;
    const TargetOptions& m_options;
    std::optional<Sampler> m_sampler;
    GraphemeClusters m_clusters;
    std::vector<LineLayout> m_layouts; // empty: found line by line
    std::vector<ColourRun> m_runs;
    std::vector<Segment> m_segments;
    SegmentScratch m_scratch;
    LineLayout m_found; // a line's layout, when they are not kept
    bool m_liveCodes = false;
    bool m_restatesApart = false; // countRestatesWithText
    std::unordered_map<Colour, Colour> m_namedColours;
    std::optional<std::pair<Colour, Colour>> m_lastNamed;
    // Counting: lines with coloured clusters and the neighbours a run may join them to.
    bool m_countJoins = false;
    std::vector<std::int64_t> m_saturation; // the step from which a line is of one colour
    std::vector<std::size_t>
        m_unsaturated;           // lines of more than one colour, latest saturating first
    std::vector<Colour> m_first; // each line's first and last run's colour
    std::vector<Colour> m_last;
    std::vector<std::size_t> m_nextColoured; // the line a run may go on into, or kNone
    std::vector<std::size_t> m_previousColoured;
    std::vector<LinePair> m_pairs;
    std::vector<LinePair> m_pairsBySaturation;
    std::size_t m_saturatedPairs = 0; // of m_pairsBySaturation, those of one colour each
    std::size_t m_saturatedJoins = 0; // of those, the ones that join
    std::size_t m_joinsAtOneColour = 0;
};

} // namespace rainquill::writing
