// The two writers of runs, and the lengths of what they write around the text.

#include "markup/run_writers.h"

#include "markup/colour_text.h"
#include "markup/target_codes.h"
#include "markup/target_escape.h"

#include <algorithm>

namespace rainquill::writing {

// A run may stay open over a line end only when the target does not write its colour again at each
// line start, the options ask for joined lines, and no set formatting is one that the target
// closes at each line's end, which would otherwise stand inside a run left open.
bool runsJoinAcrossLines(const OutputTarget& target, const TargetOptions& options)
{
    return !target.restateAtLineStart && options.joinLines &&
           !(options.formatting != 0 && target.formattingPlace == FormattingPlace::AroundLine);
}

// A target that takes LF only overrides the option; otherwise the option chooses between LF and CR
// LF.
std::u16string_view lineBreakOf(const OutputTarget& target, const TargetOptions& options)
{
    return target.lfOnly || options.lineBreak == LineBreak::Lf ? u"\n" : u"\r\n";
}

RunsWriter::RunsWriter(const OutputTarget& target, const TargetOptions& options,
                       const MeasuredSink& sink, bool writeText,
                       const std::vector<std::size_t>* textLengths, bool liveCodes,
                       bool exactColours)
    : m_target(target), m_formatting(options.formatting), m_lineBreak(lineBreakOf(target, options)),
      m_sink(sink), m_writeText(writeText), m_textLengths(textLengths), m_liveCodes(liveCodes),
      m_exactColours(exactColours)
{
    // Fixed for the writer's life, so every line takes the same one of the two paths in line().
    m_joins = runsJoinAcrossLines(target, options);
}

// A blank line ends any run the line before left open: the run is closed and that line's held end
// is written first, so no run spans a blank line. The blank line's own text is written only when
// the target keeps blank lines as they stand; otherwise just its line end.
void RunsWriter::blankLine(std::size_t index, std::u16string_view line)
{
    if (m_pending) {
        endRun();
        endLine();
        m_pending = false;
    }
    startLine(index);
    if (m_target.blankLinesAsTheyStand && m_writeText)
        appendEscaped(m_text, line, m_target.escape);
    endLine();
}

void RunsWriter::line(std::size_t index, std::u16string_view line,
                      const std::vector<Segment>& segments, Colour joinColour,
                      std::optional<Colour> lineColour)
{
    const auto firstColoured =
        std::find_if(segments.begin(), segments.end(), [](const Segment& s) { return s.coloured; });
    // Without joins each line stands alone: every segment gets its own opening and closing (plain
    // segments their plain patterns), and the line goes to the sink at once.
    if (!m_joins) {
        const bool joined = startLine(index);
        const bool formatted = firstColoured != segments.end();
        if (formatted)
            formattingAtLineStart();
        // A target of one line carries colour and formatting over its joins: a later line
        // that starts without a colour starts with the reset, as a line of its own would.
        if (joined && !segments.empty() && !segments.front().coloured)
            m_text += m_target.reset;
        for (const Segment& segment : segments) {
            if (segment.coloured)
                openRun(segment.colour);
            else
                m_text += m_target.plainOpen;
            appendText(line, segment);
            if (segment.coloured)
                closeRun();
            else
                m_text += m_target.plainClose;
        }
        if (formatted)
            formattingAtLineEnd();
        endLine();
        return;
    }

    // With exact colours, a held run cannot go on into a line with no colour, into a line that
    // starts uncoloured, or when its opening was never written (a line coloured only by
    // lineColour).
    if (m_exactColours && m_pending &&
        (firstColoured == segments.end() || !segments.front().coloured || !m_runWritten)) {
        // The run the last line left open ends before uncoloured text.
        endRun();
        endLine();
        m_pending = false;
    }
    if (firstColoured == segments.end() && !lineColour) {
        // White space alone goes on in the open run, if any, which waits for the next line.
        if (m_pending)
            endLine();
        startLine(index);
        for (const Segment& segment : segments)
            appendText(line, segment);
        // When no line was held, this line ends here. Otherwise it takes the held line's place,
        // keeping m_joinColour, so the next line may still continue that run.
        if (!m_pending)
            endLine();
        return;
    }
    // For segments plain, red, blue this is red; with no coloured segment it is lineColour.
    const Colour first = firstColoured != segments.end() ? firstColoured->colour : *lineColour;
    // If the last line stored red as its join colour and this line's first run is red, the run is
    // not closed: only the held line end is written, and the text goes on in the same run.
    const bool join = m_pending && first == m_joinColour;
    if (m_pending) {
        if (!join)
            endRun();
        endLine();
    }
    startLine(index);
    // A line coloured only by lineColour opens nothing. On a fresh start it records lineColour,
    // and m_runWritten stays false, so a later line that continues it opens the run in that
    // colour.
    if (firstColoured == segments.end()) {
        if (!join)
            m_runColour = *lineColour; // opened when a line continues it
        for (const Segment& segment : segments)
            appendText(line, segment);
    } else {
        for (const Segment& segment : segments) {
            if (segment.coloured) {
                // Only the first coloured segment can continue the held run; each later coloured
                // segment closes the run before it and opens its own.
                const bool continues = join && &segment == &*firstColoured;
                if (!continues)
                    endRun();
                // The opening is skipped only when a continued run is already written. A continued
                // run that a lineColour line left unwritten is opened here, in its recorded
                // colour.
                if (!m_runWritten)
                    openRun(continues ? m_runColour : segment.colour);
            } else if (m_exactColours) {
                endRun();
            }
            appendText(line, segment);
        }
    }
    // The line's end is held until the next line shows whether its first run continues this line's
    // last one.
    m_pending = true;
    m_joinColour = joinColour;
}

void RunsWriter::finish()
{
    if (m_pending) {
        endRun();
        endLine();
    }
    // A one-line target (non-empty lineJoin) ends with documentEnd and a single line break, but
    // only when some line was started.
    if (m_started && !m_target.lineJoin.empty()) {
        m_text += m_target.documentEnd;
        m_text += m_lineBreak;
        sinkText();
    }
}

bool RunsWriter::startLine(std::size_t index)
{
    // The first line writes documentStart, and later lines write lineJoin only in a one-line
    // target. m_atValueStart holds only for the first line of a Properties target.
    const bool joined = m_started && !m_target.lineJoin.empty();
    m_atValueStart = !m_started && m_target.escape == TextEscape::Properties;
    if (!m_started)
        m_text += m_target.documentStart;
    else if (joined)
        m_text += m_target.lineJoin;
    m_started = true;
    // The left-out length of line `index` is added here, so the sink learns it with the piece that
    // holds the line.
    if (m_textLengths)
        m_textLeftOut += (*m_textLengths)[index];
    return joined;
}

void RunsWriter::appendText(std::u16string_view line, const Segment& segment)
{
    std::size_t from = segment.begin;
    const std::size_t end = segment.begin + segment.length;
    // Only when nothing, not even documentStart or an opening, precedes the space in this piece.
    // Writing puts six units, the escaped space. Measuring puts the five after the backslash, and
    // the space counted in textLeftOut makes up the sixth, so both lengths agree.
    if (m_atValueStart && m_text.empty() && from < end && line[from] == u' ') {
        // Java's Properties drops the white space a value starts with; an escaped space
        // stays. Measuring, the space itself is counted with the text.
        constexpr std::u16string_view kEscapedSpace = u"\\u0020";
        m_text += m_writeText ? kEscapedSpace : kEscapedSpace.substr(1);
        ++from;
    }
    m_atValueStart = false;
    // Writes the text up to and including the live code at k. In a run it then writes the close
    // and open in the run's colour. In uncoloured text it writes the reset and, where the target
    // repeats formatting, the formatting.
    const auto restate = [&](std::size_t k) {
        if (m_writeText)
            appendEscaped(m_text, line.substr(from, k + 1 - from), m_target.escape);
        from = k + 1;
        if (segment.coloured) {
            m_target.close.appendTo(m_text, m_runColour);
            writeOpen(m_runColour);
            return;
        }
        m_text += m_target.reset;
        if (m_target.formattingPlace == FormattingPlace::LineStart ||
            m_target.formattingPlace == FormattingPlace::AfterEveryColour)
            appendFormattingOpen();
    };
    if (m_restatesLeftOut && !m_writeText) {
        // Nothing to write: the text and its restated codes are measured apart.
    } else if (m_liveCodes && segment.coloured && m_livePositions) {
        // The positions must be ascending for lower_bound. The search starts at `from`, past any
        // escaped leading space, and stops at the segment's end.
        const std::vector<std::uint32_t>& positions = *m_livePositions;
        for (auto k = std::lower_bound(positions.begin(), positions.end(), from);
             k != positions.end() && *k < end; ++k)
            restate(*k);
    } else if (m_liveCodes) {
        // Without known positions, or in uncoloured text, every code unit is tested.
        for (std::size_t k = from; k < end; ++k) {
            if (liveCodeAt(m_target, line, k))
                restate(k);
        }
    }
    // The rest after the last live code; restate has moved `from` past it.
    if (m_writeText)
        appendEscaped(m_text, line.substr(from, end - from), m_target.escape);
}

void RunsWriter::openRun(Colour colour)
{
    m_runColour = colour;
    m_runWritten = true;
    writeOpen(colour);
}

void RunsWriter::writeOpen(Colour colour)
{
    // Order: the open pattern, then the formatting of AfterEveryColour targets, then openTail.
    // restate calls this too, without changing m_runWritten.
    m_target.open.appendTo(m_text, colour);
    if (m_target.formattingPlace == FormattingPlace::AfterEveryColour)
        appendFormattingOpen();
    m_text += m_target.openTail;
}

void RunsWriter::closeRun()
{
    // The close uses the colour the run was opened with, since the close pattern may take the
    // colour.
    m_target.close.appendTo(m_text, m_runColour);
    m_runWritten = false;
}

void RunsWriter::endRun()
{
    if (m_runWritten)
        closeRun();
}

void RunsWriter::formattingAtLineStart()
{
    if (m_target.formattingPlace == FormattingPlace::LineStart ||
        m_target.formattingPlace == FormattingPlace::AroundLine)
        appendFormattingOpen();
}

void RunsWriter::formattingAtLineEnd()
{
    if (m_target.formattingPlace != FormattingPlace::AroundLine)
        return;
    // The closings run in reverse of the opening order so the tags nest: formatting 0b101 opens
    // code 0 then 2, and closes 2 then 0.
    for (std::size_t code = kFormattingCount; code-- > 0;) {
        if ((m_formatting & (1u << code)) != 0)
            m_text += m_target.formattingClose[code];
    }
}

void RunsWriter::appendFormattingOpen()
{
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        if ((m_formatting & (1u << code)) != 0)
            m_text += m_target.formattingOpen[code];
    }
}

void RunsWriter::endLine()
{
    m_text += m_target.lineEnd;
    // A one-line target gets no line break between lines, yet each line's part still goes to the
    // sink as its own piece.
    if (m_target.lineJoin.empty())
        m_text += m_lineBreak;
    sinkText();
}

void RunsWriter::sinkText()
{
    m_sink(m_text, m_textLeftOut);
    // textLeftOut is reset with the text, so each piece reports only the lines started in it.
    m_text.clear();
    m_textLeftOut = 0;
}
JsonWriter::JsonWriter(const OutputTarget& target, const TargetOptions& options,
                       const MeasuredSink& sink, std::size_t lineCount, bool writeText,
                       const std::vector<std::size_t>* textLengths)
    : m_lineBreak(lineBreakOf(target, options)), m_sink(sink), m_linesLeft(lineCount),
      m_writeText(writeText), m_textLengths(textLengths)
{
    m_text = u"{\"lines\":[";
    m_text += m_lineBreak;
    // The header goes to the sink alone, with no text left out.
    m_sink(m_text, 0);
}

void JsonWriter::line(std::size_t index, std::u16string_view line,
                      const std::vector<Segment>& segments)
{
    // A line without segments gives "[]".
    m_text = u"[";
    for (const Segment& segment : segments) {
        if (&segment != &segments.front())
            m_text += u',';
        if (segment.coloured) {
            m_text += kColouredStart;
            const std::string colour = ColourText(segment.colour);
            m_text.append(colour.begin(), colour.end());
            m_text += kColourEnd;
        } else {
            m_text += u"{\"text\":\"";
        }
        if (m_writeText)
            appendEscaped(m_text, line.substr(segment.begin, segment.length), TextEscape::Json);
        m_text += kEnd;
    }
    // m_linesLeft counts down from lineCount. With three lines, the first two end "]," and the
    // third ends "]".
    m_text += --m_linesLeft > 0 ? u"]," : u"]";
    m_text += m_lineBreak;
    m_sink(m_text, m_textLengths ? (*m_textLengths)[index] : 0);
}

void JsonWriter::finish()
{
    m_text = u"]}";
    m_text += m_lineBreak;
    m_sink(m_text, 0);
}

std::optional<std::size_t> fixedSegmentLength(const OutputTarget& target,
                                              const TargetOptions& options)
{
    // One comma, the constants and six colour digits: 1 + 11 + 6 + 10 + 2 = 30 units.
    if (target.shape == TargetShape::JsonDocument)
        return 1 + JsonWriter::kColouredStart.size() + 6 + JsonWriter::kColourEnd.size() +
               JsonWriter::kEnd.size();
    if (target.open.lengthDependsOnColour() || target.close.lengthDependsOnColour())
        return std::nullopt;
    std::u16string tags;
    // Colour 0 stands for any colour, since neither length depends on it.
    target.open.appendTo(tags, 0);
    target.close.appendTo(tags, 0);
    std::size_t length = tags.size() + target.openTail.size();
    // Only formatting written after every colour belongs to each segment. Formatting at the line
    // start or around the line comes once per line.
    if (target.formattingPlace == FormattingPlace::AfterEveryColour) {
        for (std::size_t code = 0; code < kFormattingCount; ++code) {
            if ((options.formatting & (1u << code)) != 0)
                length += target.formattingOpen[code].size();
        }
    }
    return length;
}

} // namespace rainquill::writing
