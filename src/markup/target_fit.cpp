// The search for the step whose output fits the length budgets: fitTarget.

#include "markup/output_line_lengths.h"
#include "markup/run_writers.h"
#include "markup/target_pass.h"
#include "markup/target_writer.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace rainquill {

using namespace writing;

namespace {

// Thrown by a measure that has seen enough: the output is longer than its limit.
struct LongerThanLimit
{
};

// fitTarget with a budget for every line, for a target that writes each line on its own: a line
// of one colour at a step stays so at every larger step, so each step measures only the lines
// that are not yet of one colour, and the search ends once such a line is too long. Without
// plain spaces a line is shortest in one colour (its first run starts in the colour of its first
// column at any step, and a step can only add runs), so one colour a line measured first ends a
// search that cannot fit before it starts; with them each line's shortest is sought over every
// step.
TargetFit fitLinesOnTheirOwn(TargetPass& pass, const std::vector<std::u16string_view>& lines,
                             const std::vector<std::size_t>& lineTexts, std::int64_t lastStep,
                             const OutputTarget& target, const TargetOptions& options,
                             const std::function<void()>& checkpoint)
{
    const std::size_t maxLine = *options.maxLineLength;
    const std::size_t count = lines.size();
    std::vector<std::size_t> length(count, 0);
    std::vector<std::size_t> shortest(count, std::numeric_limits<std::size_t>::max());
    // Lines of more than one colour, the one that becomes of one colour last first.
    std::vector<std::size_t> open(count);
    std::iota(open.begin(), open.end(), std::size_t(0));
    std::sort(open.begin(), open.end(), [&pass](std::size_t a, std::size_t b) {
        return pass.oneColourStep(a) > pass.oneColourStep(b);
    });
    bool settledTooLong = false; // a line of one colour for good is too long
    const auto measure = [&](std::size_t i, std::int64_t step) {
        length[i] = pass.measureLine(i, step, lineTexts[i]);
        shortest[i] = std::min(shortest[i], length[i]);
        if (checkpoint)
            checkpoint();
    };
    if (!options.plainSpaces) {
        // Each line is shortest in one colour: when one is too long then, no step fits, and
        // those are the lines' shortest lengths.
        bool tooLong = false;
        for (std::size_t i = 0; i < count; ++i) {
            measure(i, pass.oneColourStep(i));
            tooLong = tooLong || length[i] > maxLine;
        }
        if (tooLong) {
            TargetFit fit{false, 1, 0};
            fit.linesFit = false;
            const auto bottleneck = std::max_element(shortest.begin(), shortest.end());
            fit.line = static_cast<std::size_t>(bottleneck - shortest.begin());
            fit.lineLength = *bottleneck;
            return fit;
        }
        std::fill(shortest.begin(), shortest.end(), std::numeric_limits<std::size_t>::max());
    }
    std::int64_t step = 1;
    for (; step <= lastStep && !settledTooLong; ++step) {
        std::size_t tooLong = 0;
        for (const std::size_t i : open) {
            measure(i, step);
            tooLong += length[i] > maxLine ? 1 : 0;
        }
        while (!open.empty() && pass.oneColourStep(open.back()) <= step) {
            settledTooLong = settledTooLong || length[open.back()] > maxLine;
            open.pop_back();
        }
        if (tooLong > 0 || settledTooLong)
            continue;
        TargetFit fit{true, step, 0};
        fit.length = std::accumulate(length.begin(), length.end(), std::size_t(0)) +
                     count * lineBreakOf(target, options).size();
        const auto longest = std::max_element(length.begin(), length.end());
        if (longest != length.end()) {
            fit.line = static_cast<std::size_t>(longest - length.begin());
            fit.lineLength = *longest;
        }
        return fit;
    }
    // None fits. The lines not yet of one colour: in one colour, or over the remaining steps.
    if (!options.plainSpaces) {
        for (const std::size_t i : open)
            measure(i, pass.oneColourStep(i));
    } else {
        for (; step <= lastStep && !open.empty(); ++step) {
            for (const std::size_t i : open)
                measure(i, step);
            while (!open.empty() && pass.oneColourStep(open.back()) <= step)
                open.pop_back();
        }
    }
    TargetFit fit{false, 1, 0};
    fit.linesFit = false;
    const auto bottleneck = std::max_element(shortest.begin(), shortest.end());
    if (bottleneck != shortest.end()) {
        fit.line = static_cast<std::size_t>(bottleneck - shortest.begin());
        fit.lineLength = *bottleneck;
    }
    return fit;
}

// fitTarget with a budget for every output line: tries every step from 1 up, measuring without
// the text what each step changes (OutputLineLengths), and keeps each line's shortest length for
// the answer when none fits. A line whose text alone is too long fits at no step: the search then
// seeks only the shortest lengths, and ends as soon as they are known.
TargetFit fitLineBudget(const std::vector<std::u16string_view>& lines, int styleIndex,
                        const Raster& swatch, const OutputTarget& target,
                        const TargetOptions& options, const std::function<void()>& checkpoint)
{
    const std::size_t maxLine = *options.maxLineLength;
    TargetPass pass(lines, styleIndex, swatch, target, options);
    pass.keepLayouts(false);
    std::vector<std::size_t> lineTexts = textLengths(lines, target);
    pass.countRestatesWithText(lineTexts);
    // From the longest line's length on, every line is one step; a line coloured whole is the
    // same at every step.
    const std::int64_t lastStep =
        styleIndex == kPerLineStyle ? 1 : std::max<std::int64_t>(1, longestLineLength(lines));
    if (!options.maxLength && target.shape == TargetShape::Runs && target.lineJoin.empty() &&
        !runsJoinAcrossLines(target, options))
        return fitLinesOnTheirOwn(pass, lines, lineTexts, lastStep, target, options, checkpoint);

    OutputLineLengths measured(pass, lineTexts, target, options, maxLine, checkpoint);
    const bool textTooLong = std::any_of(lineTexts.begin(), lineTexts.end(),
                                         [maxLine](std::size_t text) { return text > maxLine; });
    std::optional<TargetFit> shortestWhole; // of the steps whose lines fit
    for (std::int64_t step = 1; step <= lastStep; ++step) {
        measured.measure(step);
        if (measured.linesFit()) {
            const std::size_t total = measured.total();
            const bool whole = !options.maxLength || total <= *options.maxLength;
            if (whole || !shortestWhole || total < shortestWhole->length) {
                const std::vector<std::size_t>& lengths = measured.lengths();
                TargetFit fit{whole, step, total};
                const auto longest = std::max_element(lengths.begin(), lengths.end());
                if (longest != lengths.end()) {
                    fit.line = static_cast<std::size_t>(longest - lengths.begin());
                    fit.lineLength = *longest;
                }
                if (whole)
                    return fit;
                shortestWhole = fit;
            }
        }
        if (measured.settled())
            break; // every larger step gives the same
        // A line whose text is too long, or that is too long for good, fits at no step.
        if (!shortestWhole && (measured.settledTooLong() || textTooLong)) {
            measured.findShortestAlone(step);
            if (measured.settled())
                break;
        }
    }
    if (shortestWhole)
        return *shortestWhole;
    TargetFit fit{false, 1, 0};
    fit.linesFit = false;
    const std::vector<std::size_t>& shortest = measured.shortest();
    const auto bottleneck = std::max_element(shortest.begin(), shortest.end());
    if (bottleneck != shortest.end()) {
        fit.line = static_cast<std::size_t>(bottleneck - shortest.begin());
        fit.lineLength = *bottleneck;
    }
    return fit;
}

} // namespace

TargetFit fitTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                    const Raster& swatch, const OutputTarget& target, const TargetOptions& options)
{
    return fitTarget(lines, styleIndex, swatch, target, options, {});
}

TargetFit fitTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                    const Raster& swatch, const OutputTarget& target, const TargetOptions& options,
                    const std::function<void()>& checkpoint)
{
    if (options.maxLineLength)
        return fitLineBudget(lines, styleIndex, swatch, target, options, checkpoint);
    if (!options.maxLength)
        return {};
    const std::size_t maxLength = *options.maxLength;
    constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
    TargetPass pass(lines, styleIndex, swatch, target, options);
    // When every segment's tags are as long whatever its colour, a step is measured by counting
    // how many segments and joins it adds to one colour a line, looking only at the lines that
    // still have more than one colour at that step: the search then costs about as much as the
    // text is long, however long its lines.
    const bool joins = runsJoinAcrossLines(target, options);
    const std::optional<std::size_t> segmentLength = fixedSegmentLength(target, options);
    // Named colours merge runs: every step is measured, on the lines it changes
    // (OutputLineLengths).
    const bool countSegments =
        segmentLength && !(joins && target.bracketsOutsideTags) && !target.namedColours;
    pass.keepLayouts(countSegments);
    // The text is the same at every step; a step changes only the tags around it, so each step
    // is measured without the text, at the cost of its runs rather than of its characters.
    std::vector<std::size_t> lineTexts = textLengths(lines, target);
    pass.countRestatesWithText(lineTexts);
    const std::size_t text = std::accumulate(lineTexts.begin(), lineTexts.end(), std::size_t(0));
    // The output's length with a step, or nothing once it is longer than limit.
    const auto write = [&](std::int64_t step, std::size_t limit) -> std::optional<std::size_t> {
        if (limit < text)
            return std::nullopt;
        const std::size_t tagsLimit = limit == kNoLimit ? kNoLimit : limit - text;
        std::size_t tags = 0;
        try {
            pass.write(
                step,
                [&tags, tagsLimit, &checkpoint](std::u16string_view piece, std::size_t) {
                    if (checkpoint)
                        checkpoint();
                    tags += piece.size();
                    if (tags > tagsLimit)
                        throw LongerThanLimit();
                },
                false);
        } catch (const LongerThanLimit&) {
            return std::nullopt;
        }
        return text + tags;
    };

    // Otherwise, where it can, only the lines whose length still changes are measured again,
    // and one colour a line is measured on those lines alone.
    std::optional<OutputLineLengths> lineLengths;
    if (!countSegments && pass.measuresLinesInContext())
        lineLengths.emplace(pass, lineTexts, target, options, kNoLimit, checkpoint);
    if (lineLengths)
        lineLengths->measure(1);
    const std::size_t everyColumn = lineLengths ? lineLengths->total() : *write(1, kNoLimit);
    if (everyColumn <= maxLength)
        return {true, 1, everyColumn};
    // From the longest line's length on, every line is one step; a line coloured whole is the
    // same at every step.
    const std::int64_t lastStep =
        styleIndex == kPerLineStyle ? 1 : std::max<std::int64_t>(1, longestLineLength(lines));
    if (lastStep == 1)
        return {false, 1, everyColumn};
    const std::size_t oneColourALine =
        lineLengths ? lineLengths->totalAt(lastStep) : *write(lastStep, kNoLimit);
    TargetFit shortest{false, lastStep, oneColourALine};
    if (everyColumn < shortest.length)
        shortest = {false, 1, everyColumn};
    // One colour a line is the shortest any step gives, unless white space is plain: every line
    // starts in the colour of its first column whatever the step, so a step can only add runs,
    // and the run a line ends in can continue into the next line only if it is a run of its own.
    // With plain spaces a line's first colour is that of its first character that is not white
    // space, which moves with the step. Counted segments only add to one colour a line.
    if ((!options.plainSpaces || (countSegments && !joins)) && oneColourALine > maxLength)
        return shortest;
    if (countSegments)
        pass.prepareCounting(joins);
    const auto measure = [&](std::int64_t step, std::size_t limit) -> std::optional<std::size_t> {
        if (lineLengths) {
            if (!lineLengths->measure(step, limit) || lineLengths->total() > limit)
                return std::nullopt;
            return lineLengths->total();
        }
        if (!countSegments)
            return write(step, limit);
        const std::int64_t change = pass.segmentChange(step, checkpoint);
        const std::size_t length =
            change >= 0 ? oneColourALine + static_cast<std::size_t>(change) * *segmentLength
                        : oneColourALine - static_cast<std::size_t>(-change) * *segmentLength;
        if (length > limit)
            return std::nullopt;
        return length;
    };
    for (std::int64_t step = 2; step < lastStep; ++step) {
        // A step longer than the limit and than the shortest so far is no answer: stop there.
        const std::optional<std::size_t> length =
            measure(step, std::max(maxLength, shortest.length));
        if (!length) {
            if (lineLengths && lineLengths->settled())
                break;
            continue;
        }
        if (*length <= maxLength)
            return {true, step, *length};
        if (*length < shortest.length)
            shortest = {false, step, *length};
        if (lineLengths && lineLengths->settled())
            break; // every larger step gives the same
    }
    if (oneColourALine <= maxLength)
        return {true, lastStep, oneColourALine};
    return shortest;
}

} // namespace rainquill
