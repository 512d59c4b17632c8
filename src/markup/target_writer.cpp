#include "markup/target_writer.h"

#include "markup/character_references.h"
#include "markup/colour_text.h"
#include "markup/grapheme_clusters.h"
#include "markup/line_runs.h"
#include "markup/lines.h"
#include "swatch/catalogue.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace rainquill {

namespace {

// A stretch of a line as a target writes it: inside a run's tags in its colour, or uncoloured
// between them.
struct Segment
{
    std::size_t begin;
    std::size_t length;
    bool coloured;
    Colour colour;
};

void appendEscaped(std::u16string& out, std::u16string_view text, TextEscape escape)
{
    switch (escape) {
    case TextEscape::None:
        out += text;
        return;
    case TextEscape::Html:
        for (const char16_t c : text) {
            switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out += c;
            }
        }
        return;
    case TextEscape::CharacterReferences:
        for (std::size_t k = 0; k < text.size(); ++k) {
            std::uint32_t code = text[k];
            if (detail::isPairAt(text, k)) {
                code = detail::codePointOf(text[k], text[k + 1]);
                ++k;
            }
            char reference[detail::kLongestReference];
            const char* end = detail::putReference(reference, code);
            out.append(static_cast<const char*>(reference), end);
        }
        return;
    case TextEscape::MiniMessage:
        for (const char16_t c : text) {
            if (c == u'\\' || c == u'<')
                out += u'\\';
            out += c;
        }
        return;
    case TextEscape::Json:
        // Quotes and backslashes escaped, control characters as their short escapes or \u00xx,
        // everything else as it is, as JSON writers commonly write it.
        for (const char16_t c : text) {
            switch (c) {
            case u'"':
                out += u"\\\"";
                break;
            case u'\\':
                out += u"\\\\";
                break;
            case u'\b':
                out += u"\\b";
                break;
            case u'\f':
                out += u"\\f";
                break;
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\t':
                out += u"\\t";
                break;
            default:
                if (c < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    out += u"\\u00";
                    out += static_cast<char16_t>(kHex[c >> 4]);
                    out += static_cast<char16_t>(kHex[c & 0xF]);
                } else {
                    out += c;
                }
            }
        }
        return;
    }
}

// The segments of a non-blank line: white space before its first run (plainSpaces) uncoloured,
// then its runs. A target that keeps brackets outside its tags writes every cluster holding a ']'
// uncoloured, and every cluster ending in a backslash in the state of the cluster after it
// (uncoloured at the line's end), so that no tag ends in a backslash and no uncoloured backslash
// stands before a tag. With plainSpaces the state comes from the first cluster after it that is
// not white space, and white space takes the state of the cluster before it.
void segmentsOf(std::u16string_view line, const std::vector<ColourRun>& runs,
                bool bracketsOutsideTags, bool plainSpaces, GraphemeClusters& clusters,
                std::vector<Segment>& out)
{
    out.clear();
    const std::size_t firstRun = runs.empty() ? line.size() : runs.front().begin;
    if (firstRun > 0)
        out.push_back({0, firstRun, false, 0});
    if (!bracketsOutsideTags || line.find_first_of(u"]\\", firstRun) == line.npos) {
        for (const ColourRun& run : runs)
            out.push_back({run.begin, run.length, true, run.colour});
        return;
    }

    struct Cell
    {
        Segment segment; // one cluster
        bool white;
    };
    std::vector<Cell> cells;
    clusters.setLine(line);
    for (const ColourRun& run : runs) {
        for (std::size_t k = run.begin; k < run.begin + run.length;) {
            const std::size_t end = clusters.clusterEnd(k);
            const std::u16string_view cluster = line.substr(k, end - k);
            const bool bracket = cluster.find(u']') != cluster.npos;
            cells.push_back(
                {{k, end - k, !bracket, run.colour}, plainSpaces && isWhiteSpaceCluster(cluster)});
            k = end;
        }
    }
    Segment next{0, 0, false, 0}; // the state a backslash takes: uncoloured at the line's end
    for (std::size_t i = cells.size(); i-- > 0;) {
        Segment& cell = cells[i].segment;
        if (line[cell.begin + cell.length - 1] == u'\\') {
            cell.coloured = next.coloured;
            cell.colour = next.colour;
        }
        if (!cells[i].white)
            next = cell;
    }
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].white) {
            cells[i].segment.coloured = cells[i - 1].segment.coloured;
            cells[i].segment.colour = cells[i - 1].segment.colour;
        }
    }
    for (const Cell& cell : cells) {
        const Segment& s = cell.segment;
        if (!out.empty() && out.back().coloured == s.coloured &&
            (!s.coloured || out.back().colour == s.colour))
            out.back().length += s.length;
        else
            out.push_back(s);
    }
}

std::u16string_view lineBreakOf(const OutputTarget& target, const TargetOptions& options)
{
    return target.lfOnly || options.lineBreak == LineBreak::Lf ? u"\n" : u"\r\n";
}

// Writes the lines of a target whose runs stand between open and close patterns, handing each
// finished output line to the sink.
class RunsWriter
{
public:
    RunsWriter(const OutputTarget& target, const TargetOptions& options, const TextSink& sink)
        : m_target(target), m_formatting(options.formatting),
          m_lineBreak(lineBreakOf(target, options)), m_sink(sink)
    {
        m_joins =
            !target.restateAtLineStart && options.joinLines &&
            !(options.formatting != 0 && target.formattingPlace == FormattingPlace::AroundLine);
    }

    void blankLine(std::u16string_view line)
    {
        if (m_pending) {
            endRun();
            endLine();
            m_pending = false;
        }
        if (m_target.blankLinesAsTheyStand)
            m_text += line;
        endLine();
    }

    // A line that is not blank. joinColour: the colour the next line's first run must have to
    // continue this line's last run. A line without a coloured segment (white space alone, with
    // plainSpaces) has no run of its own; coloured whole (per-line style), it still has the
    // colour its run would have, lineColour, and the joins around it stay as they are without
    // plainSpaces: a run it would open is opened at the next line that continues it.
    void line(std::u16string_view line, const std::vector<Segment>& segments, Colour joinColour,
              std::optional<Colour> lineColour)
    {
        const auto firstColoured = std::find_if(segments.begin(), segments.end(),
                                                [](const Segment& s) { return s.coloured; });
        if (!m_joins) {
            const bool formatted = firstColoured != segments.end();
            if (formatted)
                formattingAtLineStart();
            for (const Segment& segment : segments) {
                if (segment.coloured)
                    openRun(segment.colour);
                appendText(line, segment);
                if (segment.coloured)
                    closeRun();
            }
            if (formatted)
                formattingAtLineEnd();
            endLine();
            return;
        }

        if (firstColoured == segments.end() && !lineColour) {
            // White space alone goes on in the open run, if any, which waits for the next line.
            if (m_pending)
                endLine();
            for (const Segment& segment : segments)
                appendText(line, segment);
            if (!m_pending)
                endLine();
            return;
        }
        const Colour first = firstColoured != segments.end() ? firstColoured->colour : *lineColour;
        const bool join = m_pending && first == m_joinColour;
        if (m_pending) {
            if (!join)
                endRun();
            endLine();
        }
        if (firstColoured == segments.end()) {
            if (!join)
                m_runColour = *lineColour; // opened when a line continues it
            for (const Segment& segment : segments)
                appendText(line, segment);
        } else {
            for (const Segment& segment : segments) {
                if (segment.coloured) {
                    const bool continues = join && &segment == &*firstColoured;
                    if (!continues)
                        endRun();
                    if (!m_runWritten)
                        openRun(continues ? m_runColour : segment.colour);
                }
                appendText(line, segment);
            }
        }
        m_pending = true;
        m_joinColour = joinColour;
    }

    void finish()
    {
        if (m_pending) {
            endRun();
            endLine();
        }
    }

private:
    void appendText(std::u16string_view line, const Segment& segment)
    {
        appendEscaped(m_text, line.substr(segment.begin, segment.length), m_target.escape);
    }
    void openRun(Colour colour)
    {
        m_runColour = colour;
        m_runWritten = true;
        m_target.open.appendTo(m_text, colour);
        if (m_target.formattingPlace == FormattingPlace::AfterEveryColour)
            appendFormattingOpen();
    }
    void closeRun()
    {
        m_target.close.appendTo(m_text, m_runColour);
        m_runWritten = false;
    }
    // Closes the run if its opening was written.
    void endRun()
    {
        if (m_runWritten)
            closeRun();
    }
    void formattingAtLineStart()
    {
        if (m_target.formattingPlace == FormattingPlace::LineStart ||
            m_target.formattingPlace == FormattingPlace::AroundLine)
            appendFormattingOpen();
    }
    void formattingAtLineEnd()
    {
        if (m_target.formattingPlace != FormattingPlace::AroundLine)
            return;
        for (std::size_t code = kFormattingCount; code-- > 0;) {
            if ((m_formatting & (1u << code)) != 0)
                m_text += m_target.formattingClose[code];
        }
    }
    void appendFormattingOpen()
    {
        for (std::size_t code = 0; code < kFormattingCount; ++code) {
            if ((m_formatting & (1u << code)) != 0)
                m_text += m_target.formattingOpen[code];
        }
    }
    void endLine()
    {
        m_text += m_target.lineEnd;
        m_text += m_lineBreak;
        m_sink(m_text);
        m_text.clear();
    }

    const OutputTarget& m_target;
    unsigned m_formatting;
    std::u16string_view m_lineBreak;
    const TextSink& m_sink;
    bool m_joins = false;
    // The last line's end is not written yet: its last run may go on in this line.
    bool m_pending = false;
    // The run's colour, for its close, and whether its opening is written: the run of a line of
    // white space alone is opened only where a line continues it.
    Colour m_runColour = 0;
    bool m_runWritten = false;
    Colour m_joinColour = 0;
    std::u16string m_text;
};

// Writes the runs of every line as one JSON document, one input line to an output line.
class JsonWriter
{
public:
    JsonWriter(const OutputTarget& target, const TargetOptions& options, const TextSink& sink,
               std::size_t lineCount)
        : m_lineBreak(lineBreakOf(target, options)), m_sink(sink), m_linesLeft(lineCount)
    {
        m_text = u"{\"lines\":[";
        m_text += m_lineBreak;
        m_sink(m_text);
    }

    void line(std::u16string_view line, const std::vector<Segment>& segments)
    {
        m_text = u"[";
        for (const Segment& segment : segments) {
            if (&segment != &segments.front())
                m_text += u',';
            if (segment.coloured) {
                m_text += u"{\"color\":\"#";
                const std::string colour = ColourText(segment.colour);
                m_text.append(colour.begin(), colour.end());
                m_text += u"\",\"text\":\"";
            } else {
                m_text += u"{\"text\":\"";
            }
            appendEscaped(m_text, line.substr(segment.begin, segment.length), TextEscape::Json);
            m_text += u"\"}";
        }
        m_text += --m_linesLeft > 0 ? u"]," : u"]";
        m_text += m_lineBreak;
        m_sink(m_text);
    }

    void finish()
    {
        m_text = u"]}";
        m_text += m_lineBreak;
        m_sink(m_text);
    }

private:
    std::u16string_view m_lineBreak;
    const TextSink& m_sink;
    std::size_t m_linesLeft;
    std::u16string m_text;
};

} // namespace

void writeTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                 const Raster& swatch, const OutputTarget& target, const TargetOptions& options,
                 std::int64_t step, const TextSink& sink)
{
    if (unwritableFormatting(target, options.formatting) != 0)
        throw std::invalid_argument("writeTarget: the target cannot write that formatting");
    if (step < 1)
        throw std::invalid_argument("writeTarget: the step must be at least 1");

    const std::int64_t longest = longestLineLength(lines);
    std::optional<Sampler> sampler;
    if (longest > 0)
        sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest);
    const RunRules rules{step, options.plainSpaces};

    std::optional<RunsWriter> runsWriter;
    std::optional<JsonWriter> jsonWriter;
    if (target.shape == TargetShape::JsonDocument)
        jsonWriter.emplace(target, options, sink, lines.size());
    else
        runsWriter.emplace(target, options, sink);

    GraphemeClusters clusters;
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        const auto lineIndex = static_cast<std::int64_t>(i);
        const bool blank = isBlankLine(line);
        std::vector<ColourRun> runs;
        if (!blank)
            runs = lineRuns(line, lineIndex, styleIndex, *sampler, rules);
        segments.clear();
        if (!blank)
            segmentsOf(line, runs, target.bracketsOutsideTags, options.plainSpaces, clusters,
                       segments);
        if (jsonWriter) {
            jsonWriter->line(line, segments);
        } else if (blank) {
            runsWriter->blankLine(line);
        } else {
            // A line coloured whole has its colour even when plainSpaces leaves it no run.
            std::optional<Colour> lineColour;
            if (styleIndex == kPerLineStyle)
                lineColour = sampler->colourAt(1, lineIndex);
            const Colour lastRunColour = runs.empty() ? lineColour.value_or(0) : runs.back().colour;
            runsWriter->line(line, segments,
                             lineJoinColour(line, styleIndex, lastRunColour,
                                            [&](std::int64_t column) {
                                                return sampler->colourAt(column, lineIndex);
                                            }),
                             lineColour);
        }
    }
    if (jsonWriter)
        jsonWriter->finish();
    else
        runsWriter->finish();
}

namespace {

// Thrown by a measure that has seen enough: the output is longer than its limit.
struct LongerThanLimit
{
};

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
    if (!options.maxLength)
        return {};
    const std::size_t maxLength = *options.maxLength;
    constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
    // The output's length with a step, or nothing once it is longer than limit.
    const auto measure = [&](std::int64_t step, std::size_t limit) -> std::optional<std::size_t> {
        std::size_t length = 0;
        try {
            writeTarget(lines, styleIndex, swatch, target, options, step,
                        [&length, limit, &checkpoint](std::u16string_view piece) {
                            if (checkpoint)
                                checkpoint();
                            length += piece.size();
                            if (length > limit)
                                throw LongerThanLimit();
                        });
        } catch (const LongerThanLimit&) {
            return std::nullopt;
        }
        return length;
    };

    const std::size_t everyColumn = *measure(1, kNoLimit);
    if (everyColumn <= maxLength)
        return {true, 1, everyColumn};
    // From the longest line's length on, every line is one step; a line coloured whole is the
    // same at every step.
    const std::int64_t lastStep =
        styleIndex == kPerLineStyle ? 1 : std::max<std::int64_t>(1, longestLineLength(lines));
    if (lastStep == 1)
        return {false, 1, everyColumn};
    const std::size_t oneColourALine = *measure(lastStep, kNoLimit);
    TargetFit shortest{false, lastStep, oneColourALine};
    if (everyColumn < shortest.length)
        shortest = {false, 1, everyColumn};
    // One colour a line is the shortest any step gives, unless white space is plain: every line
    // starts in the colour of its first column whatever the step, so a step can only add runs,
    // and the run a line ends in can continue into the next line only if it is a run of its own.
    // With plain spaces a line's first colour is that of its first character that is not white
    // space, which moves with the step.
    if (!options.plainSpaces && oneColourALine > maxLength)
        return shortest;
    for (std::int64_t step = 2; step < lastStep; ++step) {
        // A step longer than the limit and than the shortest so far is no answer: stop there.
        const std::optional<std::size_t> length =
            measure(step, std::max(maxLength, shortest.length));
        if (!length)
            continue;
        if (*length <= maxLength)
            return {true, step, *length};
        if (*length < shortest.length)
            shortest = {false, step, *length};
    }
    if (oneColourALine <= maxLength)
        return {true, lastStep, oneColourALine};
    return shortest;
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
