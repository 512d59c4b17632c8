#include "markup/conversion.h"

#include "markup/grapheme_clusters.h"
#include "markup/line_runs.h"
#include "markup/lines.h"
#include "markup/pass_outputs.h"
#include "markup/run_tags.h"
#include "swatch/catalogue.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

// The pass is instantiated for every set of outputs; left to itself the compiler stops inlining
// the small helpers of its inner loop into the later instances, so each instance asks for all of
// them to be inlined.
#if defined(__GNUC__)
#define RAINQUILL_INLINE_CALLEES [[gnu::flatten]]
#else
#define RAINQUILL_INLINE_CALLEES
#endif

namespace rainquill {

using namespace detail;

namespace {

// The most a stretch of a line writes per code unit (a run change and the character) and once
// (the previous line's end, an opening tag, the last line's end).
constexpr std::size_t kBbPerUnit = kBbSwitchLength + 1;
constexpr std::size_t kBbHashPerUnit = kBbHashSwitchLength + 1;
constexpr std::size_t kHtmlPerUnit = kHtmlSwitchLength + 1;
constexpr std::size_t kPreviewPerUnit = kPreviewSwitchLength + kLongestBmpReference;
constexpr std::size_t kPerStretch = 64;
static_assert(kLongestReference <= 2 * kLongestBmpReference,
              "a pair's reference fits its two units");
static_assert(lengthOf(kHtmlClosedEnd) + kHtmlSwitchLength + lengthOf(kHtmlClosedEnd) <=
                  kPerStretch,
              "a line's end, the next one's opening and the text's end");

// Lines are written in stretches of at most this many code units (one more when a surrogate pair
// crosses the edge), so that a long line never needs room for all of it at once.
constexpr std::size_t kStretchUnits = 1024;

template <unsigned Texts> void reserve(Outputs& out, std::size_t units)
{
    if constexpr ((Texts & kBbCodeText) != 0)
        out.bb.reserve(units * kBbPerUnit + kPerStretch);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        out.bbHash.reserve(units * kBbHashPerUnit + kPerStretch);
    if constexpr ((Texts & kHtmlTagText) != 0)
        out.html.reserve(units * kHtmlPerUnit + kPerStretch);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        out.preview.reserve(units * kPreviewPerUnit + kPerStretch);
}

// Writes the code points of line from k until end or just past it (a pair may cross it), each a
// cluster of its own, starting a run where one's column samples another colour than the run's;
// returns where it stopped. Works on local copies of the state: the preview's bytes may alias
// anything else, and the compiler would reload it after each of them.
template <unsigned Texts>
std::size_t writeSingles(Cursor& cursor, RunTags<Texts>& tags, ColumnCursor& columnCursor,
                         Colour& runColour, const Colour* row, std::u16string_view line,
                         std::size_t k, std::size_t end)
{
    Cursor out = cursor;
    ColumnCursor column = columnCursor;
    Colour run = runColour;
    while (k < end) {
        if (k > 0) {
            const Colour c = row[column.pixelColumn()];
            if (c != run) {
                run = c;
                tags.setColour(c);
                tags.closeAndOpen(out);
            }
        }
        const std::size_t units = putCharacter<Texts>(out, line, k);
        k += units;
        column.advance();
        if (units == 2)
            column.advance();
    }
    cursor = out;
    columnCursor = column;
    runColour = run;
    return k;
}

// The pass itself, writing the outputs in Texts (bits of MarkupText) and no others. Returns the
// longest line's length.
template <unsigned Texts, typename Line>
RAINQUILL_INLINE_CALLEES std::int64_t writeTexts(const std::vector<Line>& lines, int styleIndex,
                                                 const Raster& swatch, Outputs& outputs)
{
    const std::int64_t longest = longestLineLength(lines);
    if (lines.empty())
        return longest;

    const bool perLine = styleIndex == kPerLineStyle;
    std::optional<Sampler> sampler;
    if (longest > 0)
        sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest,
                        rowPlacementOf(styleIndex));

    Cursor out{outputs.bb.at, outputs.bbHash.at, outputs.html.at, outputs.preview.at};
    // Room for a stretch of this many code units, the write positions going through the outputs.
    const auto makeRoom = [&](std::size_t units) {
        outputs.bb.at = out.bb;
        outputs.bbHash.at = out.bbHash;
        outputs.html.at = out.html;
        outputs.preview.at = out.preview;
        reserve<Texts>(outputs, units);
        out = Cursor{outputs.bb.at, outputs.bbHash.at, outputs.html.at, outputs.preview.at};
    };

    RunTags<Texts> tags;
    GraphemeClusters clusters;
    const Colour* const pixels = swatch.pixels().data();
    const auto width = static_cast<std::size_t>(swatch.width());
    // Each line's walk along its columns starts from a copy of this one: a cursor that no call
    // outside this function sees can stay in registers while characters are written.
    std::optional<ColumnCursor> lineStart;
    if (sampler)
        lineStart.emplace(*sampler);

    // The previous line left its run open: its closing tag and line end wait for the next line,
    // which either joins the run or closes it.
    bool runPending = false;
    Colour joinColour = 0; // the colour the previous line ends in, for the join test

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        makeRoom(0);
        if (isBlankLine(line)) {
            if (runPending)
                putClosedEnd<Texts>(out);
            putOpenEnd<Texts>(out);
            runPending = false;
            continue;
        }

        const Colour* const row =
            pixels +
            static_cast<std::size_t>(sampler->pixelRow(static_cast<std::int64_t>(i))) * width;
        const Colour first = row[0]; // column 1 always samples the left edge
        const auto colourAtColumn = [&](std::int64_t at) { return row[sampler->pixelColumn(at)]; };
        const bool join = runPending && joinColour == first;
        if (runPending) {
            if (join)
                putOpenEnd<Texts>(out);
            else
                putClosedEnd<Texts>(out);
        }
        if (!join) {
            tags.setColour(first);
            tags.open(out);
        }

        const std::size_t n = line.size();
        if (perLine) {
            std::size_t k = 0;
            while (k < n) {
                std::size_t end = std::min(n, k + kStretchUnits);
                if (end < n && isPairAt(line, end - 1))
                    ++end;
                makeRoom(end - k);
                putUnits<Texts>(out, line.data() + k, end - k);
                if constexpr ((Texts & kPreviewBodyText) != 0) {
                    for (; k < end; ++k) {
                        if (isPairAt(line, k)) {
                            out.preview =
                                putReference(out.preview, codePointOf(line[k], line[k + 1]));
                            ++k;
                        } else {
                            out.preview = putBmpReference(out.preview, line[k]);
                        }
                    }
                }
                k = end;
            }
            // The whole line is written in its left-edge colour, but the join test of the next
            // line looks at the colour under this line's last character.
            joinColour = lineJoinColour(line, styleIndex, first, colourAtColumn);
        } else {
            // Each cluster is written whole in the colour of its first code unit's column; the
            // columns of its other code units are not sampled.
            clusters.setLine(line);
            ColumnCursor column = *lineStart;
            Colour run = first;
            const auto sample = [&] {
                const Colour c = row[column.pixelColumn()];
                if (c != run) {
                    run = c;
                    tags.setColour(c);
                    tags.closeAndOpen(out);
                }
            };
            const auto putCodePoint = [&](std::size_t& k) {
                const std::size_t units = putCharacter<Texts>(out, line, k);
                k += units;
                column.advance();
                if (units == 2)
                    column.advance();
            };
            std::size_t k = 0;
            std::size_t singlesEnd = 0;
            while (k < n) {
                // Most text is a stretch of code points that are clusters of their own.
                if (k >= singlesEnd)
                    singlesEnd = clusters.singleCodePointClustersEnd(k);
                if (k < singlesEnd) {
                    const std::size_t end = std::min(singlesEnd, k + kStretchUnits);
                    makeRoom(end - k + 1); // a pair may cross the end
                    k = writeSingles(out, tags, column, run, row, line, k, end);
                } else {
                    const std::size_t end = clusters.iteratorClusterEnd(k);
                    makeRoom(end - k);
                    if (k > 0)
                        sample();
                    while (k < end)
                        putCodePoint(k);
                }
            }
            joinColour = lineJoinColour(line, styleIndex, run, colourAtColumn);
        }
        runPending = true;
    }
    makeRoom(0);
    if (runPending)
        putClosedEnd<Texts>(out);
    outputs.bb.at = out.bb;
    outputs.bbHash.at = out.bbHash;
    outputs.html.at = out.html;
    outputs.preview.at = out.preview;
    return longest;
}

// The pass into four targets; those of the texts in Texts are written and finished.
template <unsigned Texts, typename Line, typename WideTarget, typename NarrowTarget>
std::int64_t writeInto(const std::vector<Line>& lines, int styleIndex, const Raster& swatch,
                       WideTarget& bb, WideTarget& bbHash, WideTarget& html, NarrowTarget& preview)
{
    Outputs out;
    bb.start(out.bb);
    bbHash.start(out.bbHash);
    html.start(out.html);
    preview.start(out.preview);
    const std::int64_t longest = writeTexts<Texts>(lines, styleIndex, swatch, out);
    if constexpr ((Texts & kBbCodeText) != 0)
        bb.finish(out.bb);
    if constexpr ((Texts & kBbCodeHashText) != 0)
        bbHash.finish(out.bbHash);
    if constexpr ((Texts & kHtmlTagText) != 0)
        html.finish(out.html);
    if constexpr ((Texts & kPreviewBodyText) != 0)
        preview.finish(out.preview);
    return longest;
}

template <unsigned Texts, typename Line>
std::int64_t writeToSink(const std::vector<Line>& lines, int styleIndex, const Raster& swatch,
                         ConversionSink& sink)
{
    SinkTarget<char16_t> bb(sink, kBbCodeText);
    SinkTarget<char16_t> bbHash(sink, kBbCodeHashText);
    SinkTarget<char16_t> html(sink, kHtmlTagText);
    SinkTarget<char> preview(sink, kPreviewBodyText);
    return writeInto<Texts>(lines, styleIndex, swatch, bb, bbHash, html, preview);
}

// Calls write(std::integral_constant<unsigned, texts>()): the pass for a set of texts chosen at
// run time is the one compiled for that set.
template <unsigned Texts = kAllMarkupTexts, typename Write>
std::int64_t forTexts(unsigned texts, const Write& write)
{
    if constexpr (Texts == 0) {
        return 0;
    } else {
        if (texts == Texts)
            return write(std::integral_constant<unsigned, Texts>());
        return forTexts<Texts - 1>(texts, write);
    }
}

template <typename Line>
std::int64_t writeToSinkFor(unsigned texts, const std::vector<Line>& lines, int styleIndex,
                            const Raster& swatch, ConversionSink& sink)
{
    return forTexts(texts, [&](auto chosen) {
        return writeToSink<decltype(chosen)::value>(lines, styleIndex, swatch, sink);
    });
}

template <unsigned Texts>
std::int64_t writeToStrings(const std::vector<std::u16string>& lines, int styleIndex,
                            const Raster& swatch, ConversionResult& result)
{
    StringTarget<char16_t> bb(result.bbCode);
    StringTarget<char16_t> bbHash(result.bbCodeHash);
    StringTarget<char16_t> html(result.htmlTag);
    StringTarget<char> preview(result.previewBody);
    return writeInto<Texts>(lines, styleIndex, swatch, bb, bbHash, html, preview);
}

// Adds up the length of each text, keeping none of it.
class TextLengths final : public ConversionSink
{
public:
    void writeMarkup(MarkupText text, std::u16string_view piece) override
    {
        (text == kBbCodeText       ? bbCode
         : text == kBbCodeHashText ? bbCodeHash
                                   : htmlTag) += piece.size();
    }
    void writePreviewBody(std::string_view piece) override { previewBody += piece.size(); }

    std::size_t bbCode = 0;
    std::size_t bbCodeHash = 0;
    std::size_t htmlTag = 0;
    std::size_t previewBody = 0;
};

// The pass asks for room for a whole stretch before writing it, more than the stretch may write.
constexpr std::size_t roomForLastStretch(std::size_t perUnit)
{
    return (kStretchUnits + 2) * perUnit + kPerStretch;
}

} // namespace

ConversionResult convert(const std::vector<std::u16string>& lines, int styleIndex,
                         const Raster& swatch)
{
    ConversionResult result;
    convertTexts(lines, styleIndex, swatch, kAllMarkupTexts, result);
    return result;
}

void convertTexts(const std::vector<std::u16string>& lines, int styleIndex, const Raster& swatch,
                  unsigned texts, ConversionResult& result)
{
    if ((texts & ~static_cast<unsigned>(kAllMarkupTexts)) != 0)
        throw std::invalid_argument("convertTexts: unknown texts");
    // Measuring first costs a pass that keeps nothing; growing the texts as they are written
    // would move each of them again and again, and touch fresh memory each time.
    TextLengths lengths;
    writeToSinkFor(texts, lines, styleIndex, swatch, lengths);
    if ((texts & kBbCodeText) != 0)
        result.bbCode.reserve(lengths.bbCode + roomForLastStretch(kBbPerUnit));
    if ((texts & kBbCodeHashText) != 0)
        result.bbCodeHash.reserve(lengths.bbCodeHash + roomForLastStretch(kBbHashPerUnit));
    if ((texts & kHtmlTagText) != 0)
        result.htmlTag.reserve(lengths.htmlTag + roomForLastStretch(kHtmlPerUnit));
    if ((texts & kPreviewBodyText) != 0)
        result.previewBody.reserve(lengths.previewBody + roomForLastStretch(kPreviewPerUnit));
    result.longestLineLength = forTexts(texts, [&](auto chosen) {
        return writeToStrings<decltype(chosen)::value>(lines, styleIndex, swatch, result);
    });
    if (texts == 0)
        result.longestLineLength = longestLineLength(lines);
}

void convertInto(const std::vector<std::u16string>& lines, int styleIndex, const Raster& swatch,
                 ConversionResult& result)
{
    result.longestLineLength = writeToStrings<kAllMarkupTexts>(lines, styleIndex, swatch, result);
}

namespace {

template <typename Line>
std::int64_t writeChosenTexts(const std::vector<Line>& lines, int styleIndex, const Raster& swatch,
                              unsigned texts, ConversionSink& sink)
{
    if ((texts & ~static_cast<unsigned>(kAllMarkupTexts)) != 0)
        throw std::invalid_argument("writeConversion: unknown texts");
    if (texts == 0)
        return longestLineLength(lines);
    return writeToSinkFor(texts, lines, styleIndex, swatch, sink);
}

} // namespace

std::int64_t writeConversion(const std::vector<std::u16string>& lines, int styleIndex,
                             const Raster& swatch, unsigned texts, ConversionSink& sink)
{
    return writeChosenTexts(lines, styleIndex, swatch, texts, sink);
}

std::int64_t writeConversion(const std::vector<std::u16string_view>& lines, int styleIndex,
                             const Raster& swatch, unsigned texts, ConversionSink& sink)
{
    return writeChosenTexts(lines, styleIndex, swatch, texts, sink);
}

} // namespace rainquill
