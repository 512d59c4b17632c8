// The pass over the lines in a target: writing, measuring, and counting segments for the budget.

#include "markup/target_pass.h"

#include "markup/named_colours.h"
#include "markup/target_codes.h"
#include "markup/target_escape.h"

#include <iterator>
#include <stdexcept>

namespace rainquill::writing {

// Gives each line the length of its escaped text alone. A JSON document always escapes with Json,
// whatever the target's escape.
std::vector<std::size_t> textLengths(const std::vector<std::u16string_view>& lines,
                                     const OutputTarget& target)
{
    const bool json = target.shape == TargetShape::JsonDocument;
    std::vector<std::size_t> lengths(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        // Blank lines, as isBlankLine judges them, count 0. The exception is a target that writes
        // them as they stand, outside JSON.
        if (!isBlankLine(line))
            lengths[i] = escapedLength(line, json ? TextEscape::Json : target.escape);
        else if (!json && target.blankLinesAsTheyStand)
            lengths[i] = escapedLength(line, target.escape);
    }
    return lengths;
}

// Throws for formatting the target cannot write before anything is measured.
TargetPass::TargetPass(const std::vector<std::u16string_view>& lines, int styleIndex,
                       const Raster& swatch, const OutputTarget& target,
                       const TargetOptions& options)
    : m_lines(lines), m_styleIndex(styleIndex), m_target(target), m_options(options)
{
    if (unwritableFormatting(target, options.formatting) != 0)
        throw std::invalid_argument("writeTarget: the target cannot write that formatting");
    const std::int64_t longest = longestLineLength(lines);
    // The sampler exists only when some line has a unit, which is what its precondition of a
    // longest line of at least 1 needs.
    if (longest > 0)
        m_sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest,
                          rowPlacementOf(styleIndex));
    // Whether the text holds live codes is found once for the whole text and passed to every
    // writer the pass makes.
    m_liveCodes = holdsLiveCodes(target, lines);
}

// Gives every line a layout slot, leaving blank lines default. Sources are found only with
// `withSources`, and only for layouts with specials, which colourChanges reads.
void TargetPass::keepLayouts(bool withSources)
{
    m_layouts.resize(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (isBlankLine(m_lines[i]))
            continue;
        layoutOf(m_lines[i], m_target.bracketsOutsideTags, m_options.plainSpaces, m_clusters,
                 m_layouts[i]);
        if (withSources && !m_layouts[i].specials.empty())
            findSources(m_layouts[i]);
        if (m_liveCodes) {
            const std::u16string_view line = m_lines[i];
            // Positions are recorded in ascending order, which countRestatesWithText's lower_bound
            // needs. k stops before the last unit because liveCodeAt never matches there.
            for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                if (liveCodeAt(m_target, line, k))
                    m_layouts[i].liveCodes.push_back(static_cast<std::uint32_t>(k));
            }
        }
    }
}

// Reads m_layouts, so keepLayouts must have run. It adds one segment's length per live code inside
// a run to that line's text length.
void TargetPass::countRestatesWithText(std::vector<std::size_t>& lineTexts)
{
    // A live code's restated codes are a run's close and open: one segment's tags.
    const std::optional<std::size_t> segment = fixedSegmentLength(m_target, m_options);
    // Outside these cases nothing is added, and m_restatesApart stays false, so writers keep
    // writing restates themselves.
    if (!m_liveCodes || m_target.shape != TargetShape::Runs || m_target.bracketsOutsideTags ||
        !segment)
        return;
    const std::size_t restate = *segment;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineLayout& layout = m_layouts[i];
        if (isBlankLine(m_lines[i]) || layout.colouredStarts.empty())
            continue; // no run: its live codes are not written again
        // White space before the first run stands outside it, and no live code starts there.
        const auto inRuns = std::lower_bound(layout.liveCodes.begin(), layout.liveCodes.end(),
                                             layout.colouredStarts.front());
        // For example, with a segment length of 10 and three live codes, one of them before the
        // first coloured start, the line gains 20.
        lineTexts[i] += restate * static_cast<std::size_t>(layout.liveCodes.end() - inRuns);
    }
    // The restates are now counted in the text, so every writer that leaves out text must also
    // leave them out, or they would count twice.
    m_restatesApart = true;
}

std::vector<std::size_t> TargetPass::linesBefore() const
{
    // Gives each line the nearest earlier line that has a run. A blank line resets it to kNone,
    // while a line of white space alone is passed over.
    std::vector<std::size_t> before(m_lines.size(), kNone);
    std::size_t last = kNone;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        before[i] = last;
        if (isBlankLine(m_lines[i]))
            last = kNone;
        else if (!m_layouts[i].colouredStarts.empty())
            last = i;
    }
    return before;
}

std::size_t TargetPass::lineLengthInContext(std::size_t i, std::size_t before, std::int64_t step,
                                            const std::vector<std::size_t>& lineTexts)
{
    // The line before is written first when there is one, so line i's piece is the second the sink
    // receives, else the first.
    const std::size_t wanted = before == kNone ? 0 : 1;
    std::size_t piece = 0;
    std::size_t length = 0;
    const MeasuredSink sink = [&](std::u16string_view text, std::size_t textLeftOut) {
        if (piece++ == wanted)
            length = text.size() + textLeftOut;
    };
    RunsWriter writer(m_target, m_options, sink, false, &lineTexts, m_liveCodes);
    if (m_restatesApart)
        writer.leaveOutRestates();
    const RunRules rules{step, m_options.plainSpaces};
    // Writing the lines on both sides makes line i's opening and closing tags depend on its
    // neighbours as they do in the whole output. The line break is then taken off the result.
    for (const std::size_t k : {before, i, i + 1}) {
        if (k == kNone || k >= m_lines.size())
            continue;
        findSegments(k, rules);
        writeLine(k, writer);
    }
    writer.finish();
    return length - lineBreakOf(m_target, m_options).size();
}

std::size_t TargetPass::pieceAlone(std::size_t i, std::int64_t step,
                                   const std::vector<std::size_t>& lineTexts)
{
    const bool json = m_target.shape == TargetShape::JsonDocument;
    // With a JSON document, the writer's first piece is skipped and the line's own piece is the
    // one kept.
    const std::size_t wanted = json ? 1 : 0; // a JSON document's first line comes first
    std::size_t piece = 0;
    std::size_t length = 0;
    const MeasuredSink sink = [&](std::u16string_view text, std::size_t textLeftOut) {
        if (piece++ == wanted)
            length = text.size() + textLeftOut;
    };
    // The line is written with no neighbours, so no join with another line shapes its piece.
    findSegments(i, RunRules{step, m_options.plainSpaces});
    if (json) {
        JsonWriter writer(m_target, m_options, sink, m_lines.size(), false, &lineTexts);
        writer.line(i, m_lines[i], m_segments);
    } else {
        RunsWriter writer(m_target, m_options, sink, false, &lineTexts, m_liveCodes);
        if (m_restatesApart)
            writer.leaveOutRestates();
        writeLine(i, writer);
    }
    return length;
}

bool TargetPass::twoRunsAtLeast(std::size_t i, std::int64_t step)
{
    const std::vector<std::uint32_t>& starts = m_layouts[i].colouredStarts;
    // Always false with brackets outside tags, for the per-line style, or for a line with no
    // coloured start.
    if (m_target.bracketsOutsideTags || m_styleIndex == kPerLineStyle || starts.empty())
        return false;
    const auto columnOf = [step](std::uint32_t start) {
        // Maps a 0-based start to the first column of its block of `step` columns. For example, at
        // step 4, starts 2 and 9 give columns 1 and 9.
        return static_cast<std::int64_t>(start) / step * step + 1;
    };
    const std::int64_t first = columnOf(starts.front());
    const std::int64_t last = columnOf(starts.back());
    if (first == last)
        return false;
    const auto line = static_cast<std::int64_t>(i);
    // Only the line's two ends are sampled. True means at least two runs, but false does not show
    // the line is of one colour.
    Colour a = m_sampler->colourAt(first, line);
    Colour b = m_sampler->colourAt(last, line);
    if (m_target.namedColours) {
        a = namedColourOf(a);
        b = namedColourOf(b);
    }
    return a != b;
}

// Needs keepLayouts(true) first. It records, for each line with a coloured start, the step from
// which it is of one colour.
void TargetPass::prepareCounting(bool joins)
{
    m_countJoins = joins;
    const std::size_t count = m_lines.size();
    m_saturation.assign(count, 0);
    m_first.assign(count, 0);
    m_last.assign(count, 0);
    m_nextColoured.assign(count, kNone);
    m_previousColoured.assign(count, kNone);
    m_unsaturated.clear();
    m_pairs.clear();
    std::size_t previous = kNone;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::uint32_t>& starts = m_layouts[i].colouredStarts;
        if (isBlankLine(m_lines[i])) {
            previous = kNone; // a blank line ends the run
            continue;
        }
        if (starts.empty())
            continue; // white space alone: the run goes on past it
        // From this step on every cluster of the line is in its first step: one colour.
        m_saturation[i] = static_cast<std::int64_t>(starts.back()) + 1;
        // Lines of white space alone take no part in counting and do not break a pair. Only blank
        // lines do.
        m_unsaturated.push_back(i);
        m_first[i] = m_last[i] = m_sampler->colourAt(1, static_cast<std::int64_t>(i));
        if (previous != kNone) {
            m_nextColoured[previous] = i;
            m_previousColoured[i] = previous;
            m_pairs.push_back({previous, i});
        }
        previous = i;
    }
    // Sorted with the latest to become one colour first, so segmentChange removes lines from the
    // back as steps grow.
    std::sort(m_unsaturated.begin(), m_unsaturated.end(),
              [this](std::size_t a, std::size_t b) { return m_saturation[a] > m_saturation[b]; });
    // Pairs of lines both of one colour: joined or not for good.
    m_pairsBySaturation = m_pairs;
    std::sort(m_pairsBySaturation.begin(), m_pairsBySaturation.end(),
              [this](const LinePair& a, const LinePair& b) {
                  return pairSaturation(a) < pairSaturation(b);
              });
    m_joinsAtOneColour = 0;
    // The joins one colour a line gives, the baseline that segmentChange's result is relative to.
    for (const LinePair& pair : m_pairs)
        m_joinsAtOneColour += m_first[pair.first] == m_first[pair.second] ? 1 : 0;
    m_saturatedPairs = 0;
    m_saturatedJoins = 0;
}

// Steps must come in ascending order across calls, because lines and pairs that reach one colour
// are removed for good.
std::int64_t TargetPass::segmentChange(std::int64_t step, const std::function<void()>& checkpoint)
{
    const RunRules rules{step, m_options.plainSpaces};
    // A line of one colour takes its column-1 colour at both ends.
    while (!m_unsaturated.empty() && m_saturation[m_unsaturated.back()] <= step) {
        const std::size_t line = m_unsaturated.back();
        m_first[line] = m_last[line] = m_sampler->colourAt(1, static_cast<std::int64_t>(line));
        m_unsaturated.pop_back();
    }
    // Pairs are taken once each in ascending pairSaturation, and their joins are added to
    // m_saturatedJoins for good.
    while (m_saturatedPairs < m_pairsBySaturation.size() &&
           pairSaturation(m_pairsBySaturation[m_saturatedPairs]) <= step) {
        const LinePair& pair = m_pairsBySaturation[m_saturatedPairs++];
        m_saturatedJoins += m_first[pair.first] == m_first[pair.second] ? 1 : 0;
    }

    std::int64_t extra = 0;
    for (const std::size_t i : m_unsaturated) {
        const LineLayout& layout = m_layouts[i];
        lineRunsFromStarts(m_lines[i].size(), layout.colouredStarts, static_cast<std::int64_t>(i),
                           m_styleIndex, *m_sampler, rules, m_runs);
        // A line without specials adds one segment per run after its first. A line with specials
        // adds the colour changes between its sources instead.
        extra += static_cast<std::int64_t>(layout.specials.empty() ? m_runs.size() - 1
                                                                   : colourChanges(layout.sources));
        m_first[i] = m_runs.front().colour;
        m_last[i] = m_runs.back().colour;
        if (checkpoint)
            checkpoint();
    }
    if (!m_countJoins)
        return extra;
    // Pairs with a line of more than one colour, each once: from its earlier line, or from
    // its later one when the earlier is of one colour.
    std::int64_t joins = static_cast<std::int64_t>(m_saturatedJoins);
    for (const std::size_t i : m_unsaturated) {
        const std::size_t next = m_nextColoured[i];
        if (next != kNone)
            joins += m_last[i] == m_first[next] ? 1 : 0;
        const std::size_t previous = m_previousColoured[i];
        if (previous != kNone && m_saturation[previous] <= step)
            joins += m_last[previous] == m_first[i] ? 1 : 0;
    }
    // Each join lost against one colour a line adds a segment. For example, 4 extra runs with 3
    // joins against a baseline of 5 gives 4 + 2 = 6.
    return extra - (joins - static_cast<std::int64_t>(m_joinsAtOneColour));
}

void TargetPass::write(std::int64_t step, const MeasuredSink& sink, bool writeText,
                       const std::vector<std::size_t>* textLengths)
{
    if (step < 1)
        throw std::invalid_argument("writeTarget: the step must be at least 1");
    const RunRules rules{step, m_options.plainSpaces};
    // Without text, the text lengths are handed to the writer as left out, so a sink still learns
    // each piece's full length.
    const std::vector<std::size_t>* leftOut = writeText ? nullptr : textLengths;
    std::optional<RunsWriter> runsWriter;
    std::optional<JsonWriter> jsonWriter;
    if (m_target.shape == TargetShape::JsonDocument)
        jsonWriter.emplace(m_target, m_options, sink, m_lines.size(), writeText, leftOut);
    else
        runsWriter.emplace(m_target, m_options, sink, writeText, leftOut, m_liveCodes);
    // Restates are left out only when the text is, since countRestatesWithText added them to those
    // lengths.
    if (runsWriter && m_restatesApart && !writeText)
        runsWriter->leaveOutRestates();

    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        findSegments(i, rules);
        if (jsonWriter)
            jsonWriter->line(i, m_lines[i], m_segments);
        else
            writeLine(i, *runsWriter);
    }
    if (jsonWriter)
        jsonWriter->finish();
    else
        runsWriter->finish();
}

// Starts from the given text length and adds every piece the writer gives. The line is written
// alone, and its line break is taken off.
std::size_t TargetPass::measureLine(std::size_t i, std::int64_t step, std::size_t textLength)
{
    std::size_t length = textLength;
    const MeasuredSink sink = [&length](std::u16string_view piece, std::size_t) {
        length += piece.size();
    };
    RunsWriter writer(m_target, m_options, sink, false, nullptr, m_liveCodes);
    if (m_restatesApart)
        writer.leaveOutRestates();
    findSegments(i, RunRules{step, m_options.plainSpaces});
    writeLine(i, writer);
    return length - lineBreakOf(m_target, m_options).size();
}

void TargetPass::findSegments(std::size_t i, const RunRules& rules)
{
    const std::u16string_view line = m_lines[i];
    m_runs.clear();
    m_segments.clear();
    if (isBlankLine(line))
        return;
    // Without kept layouts, each call lays the line out again into m_found.
    const LineLayout* layout = &m_found;
    if (m_layouts.empty())
        layoutOf(line, m_target.bracketsOutsideTags, m_options.plainSpaces, m_clusters, m_found);
    else
        layout = &m_layouts[i];
    lineRunsFromStarts(line.size(), layout->colouredStarts, static_cast<std::int64_t>(i),
                       m_styleIndex, *m_sampler, rules, m_runs);
    // Named colours are applied before segments, so runs that name one colour are already merged.
    if (m_target.namedColours)
        toNamedColours(m_runs);
    segmentsOf(line.size(), m_runs, *layout, m_scratch, m_segments);
}

// Reads m_runs and m_segments, so findSegments must have run for the same line just before.
void TargetPass::writeLine(std::size_t i, RunsWriter& writer)
{
    const std::u16string_view line = m_lines[i];
    writer.setLiveCodePositions(m_layouts.empty() ? nullptr : &m_layouts[i].liveCodes);
    if (isBlankLine(line)) {
        writer.blankLine(i, line);
        return;
    }
    const auto lineIndex = static_cast<std::int64_t>(i);
    // A line coloured whole has its colour even when plainSpaces leaves it no run.
    std::optional<Colour> lineColour;
    if (m_styleIndex == kPerLineStyle)
        lineColour = m_sampler->colourAt(1, lineIndex);
    // With no runs outside the per-line style, the join colour falls back to colour 0.
    const Colour lastRunColour = m_runs.empty() ? lineColour.value_or(0) : m_runs.back().colour;
    writer.line(
        i, line, m_segments,
        lineJoinColour(line, m_styleIndex, lastRunColour,
                       [&](std::int64_t column) { return m_sampler->colourAt(column, lineIndex); }),
        lineColour);
}

Colour TargetPass::namedColourOf(Colour colour)
{
    // A one-entry cache comes first, then the map; only a colour never seen before reaches
    // nearestNamedColour.
    if (m_lastNamed && m_lastNamed->first == colour)
        return m_lastNamed->second; // neighbouring steps mostly sample one colour
    const auto known = m_namedColours.find(colour);
    const Colour named =
        known != m_namedColours.end() ? known->second : nearestNamedColour(colour).colour;
    if (known == m_namedColours.end())
        m_namedColours.emplace(colour, named);
    m_lastNamed.emplace(colour, named);
    return named;
}

// Merges runs in place. For example, runs of lengths 3 and 2 whose colours name one colour become
// one run of 5.
void TargetPass::toNamedColours(std::vector<ColourRun>& runs)
{
    std::size_t kept = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Colour named = namedColourOf(runs[r].colour);
        if (kept > 0 && runs[kept - 1].colour == named) {
            runs[kept - 1].length += runs[r].length;
        } else {
            runs[kept] = runs[r];
            runs[kept].colour = named;
            ++kept;
        }
    }
    runs.resize(kept);
}

std::size_t TargetPass::colourChanges(const std::vector<ColourSource>& sources) const
{
    // Finds the run holding a position as the last run beginning at or before it. This needs
    // m_runs ordered by begin, with the first run beginning at or before any position asked about.
    const auto colourAt = [this](std::size_t position) {
        const auto after =
            std::upper_bound(m_runs.begin(), m_runs.end(), position,
                             [](std::size_t p, const ColourRun& run) { return p < run.begin; });
        return std::prev(after)->colour;
    };
    std::size_t changes = 0;
    std::size_t lastPair = 0; // the later source of the last pair looked at; 0: none
    for (std::size_t r = 1; r < m_runs.size(); ++r) {
        // Each run boundary picks the first source at or after it and the one before. A boundary
        // with no source on one side is skipped.
        const auto later = static_cast<std::size_t>(
            std::lower_bound(sources.begin(), sources.end(), m_runs[r].begin,
                             [](const ColourSource& s, std::size_t p) { return s.source < p; }) -
            sources.begin());
        // Boundaries that share one pair of sources count it once. lastPair's 0 can never clash
        // with a real pair, since 0 is skipped first.
        if (later == 0 || later == sources.size() || later == lastPair)
            continue;
        lastPair = later;
        const ColourSource& a = sources[later - 1];
        const ColourSource& b = sources[later];
        // A change counts only between sources of one stretch whose positions now fall in runs of
        // different colours.
        if (a.stretch == b.stretch && colourAt(a.source) != colourAt(b.source))
            ++changes;
    }
    return changes;
}

} // namespace rainquill::writing
