#include "markup/target_writer.h"

#include "markup/character_references.h"
#include "markup/colour_text.h"
#include "markup/grapheme_clusters.h"
#include "markup/line_runs.h"
#include "markup/lines.h"
#include "markup/named_colours.h"
#include "swatch/catalogue.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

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

bool isControlCharacter(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

void appendEscaped(std::u16string& out, std::u16string_view text, TextEscape escape)
{
    switch (escape) {
    case TextEscape::None:
        out += text;
        return;
    case TextEscape::Html:
    case TextEscape::Xml: // HTML's four, and the apostrophe as XML readers want it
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
            case u'\'':
                if (escape == TextEscape::Xml) {
                    out += u"&apos;";
                    break;
                }
                out += c;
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
    case TextEscape::ControlPictures:
        for (const char16_t c : text) {
            if (!isControlCharacter(c))
                out += c;
            else if (c < 0x20)
                out += static_cast<char16_t>(0x2400 + c); // ␀ to ␟
            else if (c == 0x7F)
                out += u'\u2421'; // ␡
            else if (c == 0x85)
                out += u'\u2424'; // ␤, next line
            else
                out += u'\u2426'; // ␦: the other C1 controls have no symbols of their own
        }
        return;
    case TextEscape::Properties:
        for (const char16_t c : text) {
            if (c == u'\\') {
                out += u"\\\\";
            } else if (c >= 0x20 && c < 0x7F) {
                out += c;
            } else {
                out += u"\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += static_cast<char16_t>(detail::kHexDigits[(c >> shift) & 0xF]);
            }
        }
        return;
    case TextEscape::NoParse:
    case TextEscape::GodotBbCode: {
        // One character the reader would take as markup, written as the reader's literal.
        const bool noParse = escape == TextEscape::NoParse;
        const char16_t markup = noParse ? u'<' : u'[';
        const std::u16string_view literal = noParse ? u"<noparse><</noparse>" : u"[lb]";
        for (const char16_t c : text) {
            if (c == markup)
                out += literal;
            else
                out += c;
        }
        return;
    }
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

// The length appendEscaped gives the text, found by escaping it piece by piece.
std::size_t escapedLength(std::u16string_view text, TextEscape escape)
{
    if (escape == TextEscape::None || escape == TextEscape::ControlPictures)
        return text.size(); // one symbol for one control character
    constexpr std::size_t kPiece = 4096;
    std::u16string escaped;
    std::size_t length = 0;
    while (!text.empty()) {
        std::size_t piece = std::min(kPiece, text.size());
        if (piece < text.size() && detail::isPairAt(text, piece - 1))
            --piece; // a surrogate pair stays whole
        escaped.clear();
        appendEscaped(escaped, text.substr(0, piece), escape);
        length += escaped.size();
        text.remove_prefix(piece);
    }
    return length;
}

// A cluster that a target keeping brackets outside its tags cannot leave in a run as it is.
struct SpecialCluster
{
    std::uint32_t begin;
    std::uint32_t end;
    bool bracket;   // holds a ']': written uncoloured
    bool backslash; // ends in a backslash: written in the state of the cluster after it
};

// Where a coloured cluster of a line with special clusters takes its colour from: the run that
// holds `source`. Clusters of one stretch (coloured, with no uncoloured cluster between them)
// have ascending sources, so a step adds a segment to the stretch exactly where the colours of
// two neighbouring sources differ.
struct ColourSource
{
    std::uint32_t source;
    std::uint32_t stretch;
};

// What colouring a non-blank line with any step needs to know of its clusters.
struct LineLayout
{
    std::vector<std::uint32_t> colouredStarts; // colouredClusterStarts
    std::vector<SpecialCluster> specials;      // in order; only for bracketsOutsideTags
    std::vector<ColourSource> sources;         // sourcesOf, when asked for
    std::vector<std::uint32_t> liveCodes;      // where the target's live codes start
};

// The distinct colour sources of a line with special clusters, stretch by stretch. White space
// takes the state of the cluster before it and so adds nothing; a backslash takes the state of
// the next cluster that is not white space; a bracket is uncoloured and ends a stretch.
void findSources(LineLayout& layout)
{
    layout.sources.clear();
    const std::vector<std::uint32_t>& starts = layout.colouredStarts;
    struct State
    {
        bool coloured;
        std::uint32_t source;
    };
    std::vector<State> states(starts.size());
    State next{false, 0};
    auto special = layout.specials.rbegin();
    for (std::size_t i = starts.size(); i-- > 0;) {
        while (special != layout.specials.rend() && special->begin > starts[i])
            ++special;
        State state{true, starts[i]};
        if (special != layout.specials.rend() && special->begin == starts[i])
            state = special->backslash ? next : State{false, 0};
        states[i] = state;
        next = state;
    }
    std::uint32_t stretch = 0;
    bool inStretch = false;
    for (const State& state : states) {
        if (!state.coloured) {
            if (inStretch)
                ++stretch;
            inStretch = false;
            continue;
        }
        inStretch = true;
        if (layout.sources.empty() || layout.sources.back().stretch != stretch ||
            layout.sources.back().source != state.source)
            layout.sources.push_back({state.source, stretch});
    }
}

void layoutOf(std::u16string_view line, bool bracketsOutsideTags, bool plainSpaces,
              GraphemeClusters& clusters, LineLayout& layout)
{
    layout.colouredStarts = colouredClusterStarts(line, plainSpaces, clusters);
    layout.specials.clear();
    if (!bracketsOutsideTags || line.find_first_of(u"]\\") == line.npos)
        return;
    clusters.setLine(line);
    for (std::size_t k = 0; k < line.size();) {
        const std::size_t end = clusters.clusterEnd(k);
        const std::u16string_view cluster = line.substr(k, end - k);
        const bool bracket = cluster.find(u']') != cluster.npos;
        const bool backslash = cluster.back() == u'\\';
        if (bracket || backslash)
            layout.specials.push_back({static_cast<std::uint32_t>(k),
                                       static_cast<std::uint32_t>(end), bracket, backslash});
        k = end;
    }
}

struct SegmentState
{
    bool coloured;
    Colour colour;

    bool sameAs(const SegmentState& other) const
    {
        return coloured == other.coloured && (!coloured || colour == other.colour);
    }
};

// Where a segment state starts: at a run, at a special cluster, or after one.
struct StatePoint
{
    std::size_t position;
    SegmentState state;
    bool special; // a special cluster's own state wins over others at the same position
};

// Scratch space for segmentsOf, kept from line to line.
struct SegmentScratch
{
    std::vector<SegmentState> specialStates;
    std::vector<StatePoint> points;
};

// The segments of a non-blank line of lineLength code units: white space before its first run
// (plainSpaces) uncoloured, then its runs. A target that keeps brackets outside its tags writes
// every cluster holding a ']' uncoloured, and every cluster ending in a backslash in the state of
// the cluster after it (uncoloured at the line's end), so that no tag ends in a backslash and no
// uncoloured backslash stands before a tag. With plainSpaces the state comes from the first
// cluster after it that is not white space, and white space takes the state of the cluster
// before it. The work grows with the runs and special clusters, not with the line's length.
void segmentsOf(std::size_t lineLength, const std::vector<ColourRun>& runs,
                const LineLayout& layout, SegmentScratch& scratch, std::vector<Segment>& out)
{
    out.clear();
    const std::size_t firstRun = runs.empty() ? lineLength : runs.front().begin;
    if (firstRun > 0)
        out.push_back({0, firstRun, false, 0});
    const std::vector<SpecialCluster>& specials = layout.specials;
    if (specials.empty() || runs.empty()) {
        for (const ColourRun& run : runs)
            out.push_back({run.begin, run.length, true, run.colour});
        return;
    }

    const auto runColourAt = [&runs](std::size_t position) {
        const auto after =
            std::upper_bound(runs.begin(), runs.end(), position,
                             [](std::size_t p, const ColourRun& run) { return p < run.begin; });
        return std::prev(after)->colour;
    };
    const auto nextColouredStart = [&layout, lineLength](std::size_t position) -> std::size_t {
        const std::vector<std::uint32_t>& starts = layout.colouredStarts;
        const auto next = std::lower_bound(starts.begin(), starts.end(), position);
        return next == starts.end() ? lineLength : *next;
    };

    // A backslash takes the state of the next cluster that is not white space, which may be a
    // special cluster itself: work from the line's end.
    std::vector<SegmentState>& states = scratch.specialStates;
    states.assign(specials.size(), SegmentState{false, 0});
    for (std::size_t i = specials.size(); i-- > 0;) {
        const SpecialCluster& special = specials[i];
        if (!special.backslash)
            continue; // a bracket alone: uncoloured
        const std::size_t next = nextColouredStart(special.end);
        if (next >= lineLength)
            states[i] = {false, 0};
        else if (i + 1 < specials.size() && specials[i + 1].begin == next)
            states[i] = states[i + 1];
        else
            states[i] = {true, runColourAt(next)};
    }

    // Every run starts in its colour; a special cluster has its own state, which the white space
    // after it keeps up to the next cluster that is not white space, where the run's colour
    // comes back.
    std::vector<StatePoint>& points = scratch.points;
    points.clear();
    for (const ColourRun& run : runs)
        points.push_back({run.begin, {true, run.colour}, false});
    for (std::size_t i = 0; i < specials.size(); ++i) {
        points.push_back({specials[i].begin, states[i], true});
        const std::size_t next = nextColouredStart(specials[i].end);
        if (next < lineLength)
            points.push_back({next, {true, runColourAt(next)}, false});
    }
    std::sort(points.begin(), points.end(), [](const StatePoint& a, const StatePoint& b) {
        return a.position != b.position ? a.position < b.position : a.special && !b.special;
    });
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && points[i].position == points[i - 1].position)
            continue;
        std::size_t end = lineLength;
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (points[j].position != points[i].position) {
                end = points[j].position;
                break;
            }
        }
        const SegmentState& state = points[i].state;
        if (!out.empty() && SegmentState{out.back().coloured, out.back().colour}.sameAs(state))
            out.back().length += end - points[i].position;
        else
            out.push_back({points[i].position, end - points[i].position, state.coloured,
                           state.colour});
    }
}

// Whether a run may go on from one line into the next.
bool runsJoinAcrossLines(const OutputTarget& target, const TargetOptions& options)
{
    return !target.restateAtLineStart && options.joinLines &&
           !(options.formatting != 0 && target.formattingPlace == FormattingPlace::AroundLine);
}

std::u16string_view lineBreakOf(const OutputTarget& target, const TargetOptions& options)
{
    return target.lfOnly || options.lineBreak == LineBreak::Lf ? u"\n" : u"\r\n";
}

// Takes the output piece by piece, with the length of the lines' text that a writer measuring
// without it left out of the piece (0 when it writes the text).
using MeasuredSink = std::function<void(std::u16string_view piece, std::size_t textLeftOut)>;

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the line holds one of the target's live codes with its code character at `position`.
bool liveCodeAt(const OutputTarget& target, std::u16string_view line, std::size_t position)
{
    if (position + 1 >= line.size())
        return false;
    for (const LiveCode& code : target.liveCodes) {
        if (code.codeChar == 0 || line[position] != code.codeChar)
            continue;
        const char16_t next = line[position + 1];
        if (code.letters.find(next) != std::u16string_view::npos)
            return true;
        const std::u16string_view rest = line.substr(position + 1);
        const std::size_t prefix = code.hexPrefix.size();
        if (prefix > 0 && rest.size() >= prefix + 6 && rest.substr(0, prefix) == code.hexPrefix &&
            std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(prefix),
                        rest.begin() + static_cast<std::ptrdiff_t>(prefix + 6), isHexDigit))
            return true;
    }
    return false;
}

// Whether the '[' at `position` would open a Terraria tag ([c/RRGGBB:…], [i:…]): one to ten
// letters, then options after a '/' or the text after a ':'.
bool opensBracketTag(std::u16string_view line, std::size_t position)
{
    const auto isLetter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    std::size_t k = position + 1;
    while (k < line.size() && k <= position + 11 && isLetter(line[k]))
        ++k;
    const std::size_t letters = k - position - 1;
    return letters >= 1 && letters <= 10 && k < line.size() && (line[k] == u'/' || line[k] == u':');
}

// Text without a colour where a target keeps brackets outside its tags: a '[' there that would
// open a tag is written in a tag of its own, in the colour of the next coloured unit of the line
// (else the one before it, a '[' coloured here included, else white), so that what follows it
// stays text. One pass from the end finds every unit's next colour, so a line of many such
// brackets costs as much as its length.
void colourBracketTagOpeners(std::u16string_view line, std::vector<std::optional<Colour>>& shown)
{
    if (line.find(u'[') == line.npos)
        return;
    std::vector<std::optional<Colour>> next(line.size() + 1);
    for (std::size_t k = line.size(); k-- > 0;)
        next[k] = shown[k] ? shown[k] : next[k + 1];
    std::optional<Colour> before;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (!shown[k] && line[k] == u'[' && opensBracketTag(line, k))
            shown[k] = next[k + 1] ? next[k + 1] : before ? before : rgb(255, 255, 255);
        if (shown[k])
            before = shown[k];
    }
}

// Whether any line holds a live code of the target.
bool holdsLiveCodes(const OutputTarget& target, const std::vector<std::u16string_view>& lines)
{
    for (const LiveCode& code : target.liveCodes) {
        if (code.codeChar == 0)
            continue;
        for (const std::u16string_view line : lines) {
            for (std::size_t k = line.find(code.codeChar); k != line.npos;
                 k = line.find(code.codeChar, k + 1)) {
                if (liveCodeAt(target, line, k))
                    return true;
            }
        }
    }
    return false;
}

// Writes the lines of a target whose runs stand between open and close patterns, handing each
// finished output line to the sink (for a target of one line, each input line's part of it).
class RunsWriter
{
public:
    // Without writeText, writes everything but the lines' text; the sink then learns the length
    // of the text left out from textLengths, each line's length as written. liveCodes: the text
    // may hold live codes of the target, which are then looked for. With exactColours, text in
    // no run stands outside every run, wherever it is in its line (writeColouredLines);
    // otherwise only white space before a line's first run is uncoloured, and it goes on in a
    // run left open by the line before.
    RunsWriter(const OutputTarget& target, const TargetOptions& options, const MeasuredSink& sink,
               bool writeText, const std::vector<std::size_t>* textLengths, bool liveCodes,
               bool exactColours = false)
        : m_target(target), m_formatting(options.formatting),
          m_lineBreak(lineBreakOf(target, options)), m_sink(sink), m_writeText(writeText),
          m_textLengths(textLengths), m_liveCodes(liveCodes), m_exactColours(exactColours)
    {
        m_joins = runsJoinAcrossLines(target, options);
    }

    void blankLine(std::size_t index, std::u16string_view line)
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

    // A line that is not blank. joinColour: the colour the next line's first run must have to
    // continue this line's last run. A line without a coloured segment (white space alone, with
    // plainSpaces) has no run of its own; coloured whole (per-line style), it still has the
    // colour its run would have, lineColour, and the joins around it stay as they are without
    // plainSpaces: a run it would open is opened at the next line that continues it.
    void line(std::size_t index, std::u16string_view line, const std::vector<Segment>& segments,
              Colour joinColour, std::optional<Colour> lineColour)
    {
        const auto firstColoured = std::find_if(segments.begin(), segments.end(),
                                                [](const Segment& s) { return s.coloured; });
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
        startLine(index);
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
                } else if (m_exactColours) {
                    endRun();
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
        if (m_started && !m_target.lineJoin.empty()) {
            m_text += m_target.documentEnd;
            m_text += m_lineBreak;
            sinkText();
        }
    }

    // Where the live codes of the next line start, when known; otherwise it is searched.
    void setLiveCodePositions(const std::vector<std::uint32_t>* positions)
    {
        m_livePositions = positions;
    }

    // Measuring without the text: the colour codes written again at live codes are left out too,
    // their length being counted with the text's (TargetPass::countRestatesWithText).
    void leaveOutRestates() { m_restatesLeftOut = true; }

private:
    // Where the text of line `index` starts in the output; whether it follows a line join.
    bool startLine(std::size_t index)
    {
        const bool joined = m_started && !m_target.lineJoin.empty();
        m_atValueStart = !m_started && m_target.escape == TextEscape::Properties;
        if (!m_started)
            m_text += m_target.documentStart;
        else if (joined)
            m_text += m_target.lineJoin;
        m_started = true;
        if (m_textLengths)
            m_textLeftOut += (*m_textLengths)[index];
        return joined;
    }
    // The segment's text; where a live code of the target starts in it, the run's colour code
    // again after its code character, even where the next run's code follows: so every live code
    // adds the same to the output at every step. Text without a colour (only decoded text has
    // codes there) has no colour to write again: the target's reset, and the formatting again,
    // stand there instead. Without writeText, only those codes.
    void appendText(std::u16string_view line, const Segment& segment)
    {
        std::size_t from = segment.begin;
        const std::size_t end = segment.begin + segment.length;
        if (m_atValueStart && m_text.empty() && from < end && line[from] == u' ') {
            // Java's Properties drops the white space a value starts with; an escaped space
            // stays. Measuring, the space itself is counted with the text.
            constexpr std::u16string_view kEscapedSpace = u"\\u0020";
            m_text += m_writeText ? kEscapedSpace : kEscapedSpace.substr(1);
            ++from;
        }
        m_atValueStart = false;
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
            const std::vector<std::uint32_t>& positions = *m_livePositions;
            for (auto k = std::lower_bound(positions.begin(), positions.end(), from);
                 k != positions.end() && *k < end; ++k)
                restate(*k);
        } else if (m_liveCodes) {
            for (std::size_t k = from; k < end; ++k) {
                if (liveCodeAt(m_target, line, k))
                    restate(k);
            }
        }
        if (m_writeText)
            appendEscaped(m_text, line.substr(from, end - from), m_target.escape);
    }
    void openRun(Colour colour)
    {
        m_runColour = colour;
        m_runWritten = true;
        writeOpen(colour);
    }
    void writeOpen(Colour colour)
    {
        m_target.open.appendTo(m_text, colour);
        if (m_target.formattingPlace == FormattingPlace::AfterEveryColour)
            appendFormattingOpen();
        m_text += m_target.openTail;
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
        if (m_target.lineJoin.empty())
            m_text += m_lineBreak;
        sinkText();
    }
    void sinkText()
    {
        m_sink(m_text, m_textLeftOut);
        m_text.clear();
        m_textLeftOut = 0;
    }

    const OutputTarget& m_target;
    unsigned m_formatting;
    std::u16string_view m_lineBreak;
    const MeasuredSink& m_sink;
    bool m_writeText;
    const std::vector<std::size_t>* m_textLengths;
    bool m_liveCodes;
    bool m_exactColours;
    const std::vector<std::uint32_t>* m_livePositions = nullptr;
    bool m_restatesLeftOut = false;
    bool m_joins = false;
    bool m_started = false; // a line has been started
    // The first line's text may start a Java properties value, where a space would be dropped.
    bool m_atValueStart = false;
    std::size_t m_textLeftOut = 0;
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
    JsonWriter(const OutputTarget& target, const TargetOptions& options, const MeasuredSink& sink,
               std::size_t lineCount, bool writeText, const std::vector<std::size_t>* textLengths)
        : m_lineBreak(lineBreakOf(target, options)), m_sink(sink), m_linesLeft(lineCount),
          m_writeText(writeText), m_textLengths(textLengths)
    {
        m_text = u"{\"lines\":[";
        m_text += m_lineBreak;
        m_sink(m_text, 0);
    }

    void line(std::size_t index, std::u16string_view line, const std::vector<Segment>& segments)
    {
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
                appendEscaped(m_text, line.substr(segment.begin, segment.length),
                              TextEscape::Json);
            m_text += kEnd;
        }
        m_text += --m_linesLeft > 0 ? u"]," : u"]";
        m_text += m_lineBreak;
        m_sink(m_text, m_textLengths ? (*m_textLengths)[index] : 0);
    }

    static constexpr std::u16string_view kColouredStart = u"{\"color\":\"#";
    static constexpr std::u16string_view kColourEnd = u"\",\"text\":\"";
    static constexpr std::u16string_view kEnd = u"\"}";

    void finish()
    {
        m_text = u"]}";
        m_text += m_lineBreak;
        m_sink(m_text, 0);
    }

private:
    std::u16string_view m_lineBreak;
    const MeasuredSink& m_sink;
    std::size_t m_linesLeft;
    bool m_writeText;
    const std::vector<std::size_t>* m_textLengths;
    std::u16string m_text;
};

// The length of each line's text in the target's output: the part of it no step changes, but
// for the colour codes written again at live codes.
std::vector<std::size_t> textLengths(const std::vector<std::u16string_view>& lines,
                                     const OutputTarget& target)
{
    const bool json = target.shape == TargetShape::JsonDocument;
    std::vector<std::size_t> lengths(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        if (!isBlankLine(line))
            lengths[i] = escapedLength(line, json ? TextEscape::Json : target.escape);
        else if (!json && target.blankLinesAsTheyStand)
            lengths[i] = escapedLength(line, target.escape);
    }
    return lengths;
}

// Writes lines in a target with any step; the lines' layouts may be found once for many steps.
class TargetPass
{
public:
    TargetPass(const std::vector<std::u16string_view>& lines, int styleIndex, const Raster& swatch,
               const OutputTarget& target, const TargetOptions& options)
        : m_lines(lines), m_styleIndex(styleIndex), m_target(target), m_options(options)
    {
        if (unwritableFormatting(target, options.formatting) != 0)
            throw std::invalid_argument("writeTarget: the target cannot write that formatting");
        const std::int64_t longest = longestLineLength(lines);
        if (longest > 0)
            m_sampler.emplace(swatch, static_cast<std::int64_t>(lines.size()), longest,
                              rowPlacementOf(styleIndex));
        m_liveCodes = holdsLiveCodes(target, lines);
    }

    // The text holds live codes of the target: the colour codes written again at them make the
    // output's length depend on where the runs change.
    bool textHoldsLiveCodes() const { return m_liveCodes; }

    // Finds every line's layout now, for passes that measure many steps; with sources, also
    // what extraSegments needs.
    void keepLayouts(bool withSources)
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
                for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                    if (liveCodeAt(m_target, line, k))
                        m_layouts[i].liveCodes.push_back(static_cast<std::uint32_t>(k));
                }
            }
        }
    }

    // Needs keepLayouts before. When the colour codes written again at the text's live codes are
    // as long at every step (a run's codes as long whatever its colour, and every live code in a
    // coloured run: no brackets kept outside tags), adds their length to each line's text
    // length, and measures without text leave them out from then on: a step's measure then
    // costs as much as its runs, not as the line's live codes.
    void countRestatesWithText(std::vector<std::size_t>& lineTexts)
    {
        if (!m_liveCodes || m_target.shape != TargetShape::Runs || m_target.bracketsOutsideTags ||
            m_target.open.lengthDependsOnColour() || m_target.close.lengthDependsOnColour())
            return;
        std::u16string codes;
        m_target.close.appendTo(codes, 0);
        m_target.open.appendTo(codes, 0);
        std::size_t restate = codes.size() + m_target.openTail.size();
        if (m_target.formattingPlace == FormattingPlace::AfterEveryColour) {
            for (std::size_t code = 0; code < kFormattingCount; ++code) {
                if ((m_options.formatting & (1u << code)) != 0)
                    restate += m_target.formattingOpen[code].size();
            }
        }
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const LineLayout& layout = m_layouts[i];
            if (isBlankLine(m_lines[i]) || layout.colouredStarts.empty())
                continue; // no run: its live codes are not written again
            // White space before the first run stands outside it, and no live code starts there.
            const auto inRuns = std::lower_bound(layout.liveCodes.begin(), layout.liveCodes.end(),
                                                 layout.colouredStarts.front());
            lineTexts[i] += restate * static_cast<std::size_t>(layout.liveCodes.end() - inRuns);
        }
        m_restatesApart = true;
    }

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
    std::vector<std::size_t> linesBefore() const
    {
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

    // Needs keepLayouts before and measuresLinesInContext. Output line i's length with this step,
    // without its line break, the text's length taken from lineTexts: written from the lines that
    // decide it alone, the line before that decides how it starts, i and the next line, whose run
    // may continue line i's. `before`: line i's of linesBefore().
    std::size_t lineLengthInContext(std::size_t i, std::size_t before, std::int64_t step,
                                    const std::vector<std::size_t>& lineTexts)
    {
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
        for (const std::size_t k : {before, i, i + 1}) {
            if (k == kNone || k >= m_lines.size())
                continue;
            findSegments(k, rules);
            writeLine(k, writer);
        }
        writer.finish();
        return length - lineBreakOf(m_target, m_options).size();
    }

    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // Needs keepLayouts before. For a target whose runs never go on into the next line: what line
    // i adds to the output with this step, written on its own, the text's length taken from
    // lineTexts. It differs from the line's part of the whole output by the same at every step
    // (a document's start for the join before it, a JSON line's comma).
    std::size_t pieceAlone(std::size_t i, std::int64_t step,
                           const std::vector<std::size_t>& lineTexts)
    {
        const bool json = m_target.shape == TargetShape::JsonDocument;
        const std::size_t wanted = json ? 1 : 0; // a JSON document's first line comes first
        std::size_t piece = 0;
        std::size_t length = 0;
        const MeasuredSink sink = [&](std::u16string_view text, std::size_t textLeftOut) {
            if (piece++ == wanted)
                length = text.size() + textLeftOut;
        };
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

    // Needs keepLayouts before. Whether line i has two runs at least with this step, told from
    // the colours of the steps that hold its first and last coloured clusters alone; false when
    // that does not tell. Only for a target that keeps no brackets outside its tags, whose every
    // run is then a coloured segment of its own.
    bool twoRunsAtLeast(std::size_t i, std::int64_t step)
    {
        const std::vector<std::uint32_t>& starts = m_layouts[i].colouredStarts;
        if (m_target.bracketsOutsideTags || m_styleIndex == kPerLineStyle || starts.empty())
            return false;
        const auto columnOf = [step](std::uint32_t start) {
            return static_cast<std::int64_t>(start) / step * step + 1;
        };
        const std::int64_t first = columnOf(starts.front());
        const std::int64_t last = columnOf(starts.back());
        if (first == last)
            return false;
        const auto line = static_cast<std::int64_t>(i);
        Colour a = m_sampler->colourAt(first, line);
        Colour b = m_sampler->colourAt(last, line);
        if (m_target.namedColours) {
            a = namedColourOf(a);
            b = namedColourOf(b);
        }
        return a != b;
    }

    // Counting segments instead of writing, for steps asked in ascending order: makes ready
    // what segmentChange needs. Needs keepLayouts(true) before. joins: the target continues a
    // run into the next line when the colours meet.
    void prepareCounting(bool joins)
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
            m_unsaturated.push_back(i);
            m_first[i] = m_last[i] = m_sampler->colourAt(1, static_cast<std::int64_t>(i));
            if (previous != kNone) {
                m_nextColoured[previous] = i;
                m_previousColoured[i] = previous;
                m_pairs.push_back({previous, i});
            }
            previous = i;
        }
        std::sort(m_unsaturated.begin(), m_unsaturated.end(), [this](std::size_t a, std::size_t b) {
            return m_saturation[a] > m_saturation[b];
        });
        // Pairs of lines both of one colour: joined or not for good.
        m_pairsBySaturation = m_pairs;
        std::sort(m_pairsBySaturation.begin(), m_pairsBySaturation.end(),
                  [this](const LinePair& a, const LinePair& b) {
                      return pairSaturation(a) < pairSaturation(b);
                  });
        m_joinsAtOneColour = 0;
        for (const LinePair& pair : m_pairs)
            m_joinsAtOneColour += m_first[pair.first] == m_first[pair.second] ? 1 : 0;
        m_saturatedPairs = 0;
        m_saturatedJoins = 0;
    }

    // How many more runs the output has with this step than with one colour a line: every
    // coloured segment more, less every join across lines more. Steps must ascend.
    std::int64_t segmentChange(std::int64_t step, const std::function<void()>& checkpoint)
    {
        const RunRules rules{step, m_options.plainSpaces};
        while (!m_unsaturated.empty() && m_saturation[m_unsaturated.back()] <= step) {
            const std::size_t line = m_unsaturated.back();
            m_first[line] = m_last[line] = m_sampler->colourAt(1, static_cast<std::int64_t>(line));
            m_unsaturated.pop_back();
        }
        while (m_saturatedPairs < m_pairsBySaturation.size() &&
               pairSaturation(m_pairsBySaturation[m_saturatedPairs]) <= step) {
            const LinePair& pair = m_pairsBySaturation[m_saturatedPairs++];
            m_saturatedJoins += m_first[pair.first] == m_first[pair.second] ? 1 : 0;
        }

        std::int64_t extra = 0;
        for (const std::size_t i : m_unsaturated) {
            const LineLayout& layout = m_layouts[i];
            lineRunsFromStarts(m_lines[i].size(), layout.colouredStarts,
                               static_cast<std::int64_t>(i), m_styleIndex, *m_sampler, rules,
                               m_runs);
            extra += static_cast<std::int64_t>(layout.specials.empty()
                                                   ? m_runs.size() - 1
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
        return extra - (joins - static_cast<std::int64_t>(m_joinsAtOneColour));
    }

    // Without writeText the sink gets everything but the lines' text, and with each piece the
    // length of the text left out of it, from textLengths when given.
    void write(std::int64_t step, const MeasuredSink& sink, bool writeText,
               const std::vector<std::size_t>* textLengths = nullptr)
    {
        if (step < 1)
            throw std::invalid_argument("writeTarget: the step must be at least 1");
        const RunRules rules{step, m_options.plainSpaces};
        const std::vector<std::size_t>* leftOut = writeText ? nullptr : textLengths;
        std::optional<RunsWriter> runsWriter;
        std::optional<JsonWriter> jsonWriter;
        if (m_target.shape == TargetShape::JsonDocument)
            jsonWriter.emplace(m_target, m_options, sink, m_lines.size(), writeText, leftOut);
        else
            runsWriter.emplace(m_target, m_options, sink, writeText, leftOut, m_liveCodes);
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

    // Needs keepLayouts before. For a target that writes every line on its own (no runs joined
    // across lines, a line of output for each): the length of line i's output with this step,
    // without its line break, given the length of its text as written.
    std::size_t measureLine(std::size_t i, std::int64_t step, std::size_t textLength)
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
    void findSegments(std::size_t i, const RunRules& rules)
    {
        const std::u16string_view line = m_lines[i];
        m_runs.clear();
        m_segments.clear();
        if (isBlankLine(line))
            return;
        const LineLayout* layout = &m_found;
        if (m_layouts.empty())
            layoutOf(line, m_target.bracketsOutsideTags, m_options.plainSpaces, m_clusters,
                     m_found);
        else
            layout = &m_layouts[i];
        lineRunsFromStarts(line.size(), layout->colouredStarts, static_cast<std::int64_t>(i),
                           m_styleIndex, *m_sampler, rules, m_runs);
        if (m_target.namedColours)
            toNamedColours(m_runs);
        segmentsOf(line.size(), m_runs, *layout, m_scratch, m_segments);
    }

    // Line i, its segments found, by a writer of runs.
    void writeLine(std::size_t i, RunsWriter& writer)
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
        const Colour lastRunColour = m_runs.empty() ? lineColour.value_or(0) : m_runs.back().colour;
        writer.line(i, line, m_segments,
                    lineJoinColour(line, m_styleIndex, lastRunColour,
                                   [&](std::int64_t column) {
                                       return m_sampler->colourAt(column, lineIndex);
                                   }),
                    lineColour);
    }

    // The named colour nearest to a colour, remembered: a search over many steps asks for the
    // swatch's few colours again and again.
    Colour namedColourOf(Colour colour)
    {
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

    // Each run in the named colour nearest to its own; runs of one named colour become one.
    void toNamedColours(std::vector<ColourRun>& runs)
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

    // The neighbouring sources of one stretch whose colours differ in m_runs.
    std::size_t colourChanges(const std::vector<ColourSource>& sources) const
    {
        const auto colourAt = [this](std::size_t position) {
            const auto after = std::upper_bound(
                m_runs.begin(), m_runs.end(), position,
                [](std::size_t p, const ColourRun& run) { return p < run.begin; });
            return std::prev(after)->colour;
        };
        std::size_t changes = 0;
        std::size_t lastPair = 0; // the later source of the last pair looked at; 0: none
        for (std::size_t r = 1; r < m_runs.size(); ++r) {
            const auto later = static_cast<std::size_t>(
                std::lower_bound(sources.begin(), sources.end(), m_runs[r].begin,
                                 [](const ColourSource& s, std::size_t p) { return s.source < p; }) -
                sources.begin());
            if (later == 0 || later == sources.size() || later == lastPair)
                continue;
            lastPair = later;
            const ColourSource& a = sources[later - 1];
            const ColourSource& b = sources[later];
            if (a.stretch == b.stretch && colourAt(a.source) != colourAt(b.source))
                ++changes;
        }
        return changes;
    }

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
    std::vector<std::size_t> m_unsaturated; // lines of more than one colour, latest saturating first
    std::vector<Colour> m_first;            // each line's first and last run's colour
    std::vector<Colour> m_last;
    std::vector<std::size_t> m_nextColoured; // the line a run may go on into, or kNone
    std::vector<std::size_t> m_previousColoured;
    std::vector<LinePair> m_pairs;
    std::vector<LinePair> m_pairsBySaturation;
    std::size_t m_saturatedPairs = 0; // of m_pairsBySaturation, those of one colour each
    std::size_t m_saturatedJoins = 0; // of those, the ones that join
    std::size_t m_joinsAtOneColour = 0;
};

// What one more coloured segment adds to the output (a join across lines takes as much away):
// its tags and the formatting written after every colour; nothing when that depends on the
// colour.
std::optional<std::size_t> fixedSegmentLength(const OutputTarget& target,
                                              const TargetOptions& options)
{
    if (target.shape == TargetShape::JsonDocument)
        return 1 + JsonWriter::kColouredStart.size() + 6 + JsonWriter::kColourEnd.size() +
               JsonWriter::kEnd.size();
    if (target.open.lengthDependsOnColour() || target.close.lengthDependsOnColour())
        return std::nullopt;
    std::u16string tags;
    target.open.appendTo(tags, 0);
    target.close.appendTo(tags, 0);
    std::size_t length = tags.size() + target.openTail.size();
    if (target.formattingPlace == FormattingPlace::AfterEveryColour) {
        for (std::size_t code = 0; code < kFormattingCount; ++code) {
            if ((options.formatting & (1u << code)) != 0)
                length += target.formattingOpen[code].size();
        }
    }
    return length;
}

// Thrown by a measure that has seen enough: the output is longer than its limit.
struct LongerThanLimit
{
};

// Each output line's length without its line break, for steps asked in ascending order, and the
// shortest each has been. A target writing a line of output for each line measures again only
// the lines whose length may still change: a line is as long at every step from the one at
// which it, the line whose last run decides how it starts and the next line's first run are each
// of one colour. A line that has two runs at least at a step is longer there than at any step at
// which it has one, its tags being those of one run and a close and an open more; when that bound
// is already too long, the line is not measured at that step. A step then costs what the lines
// still of more than one colour and within the bounds cost there. A target whose runs never go on
// into the next line but whose lines share an output line (one line for all) or stand in a
// document measures again the changing lines alone too (measureApart); only one line for all
// with runs joined across lines would write everything at every step.
class OutputLineLengths
{
public:
    // maxLine: lines longer are counted (linesFit). The pass needs keepLayouts before.
    OutputLineLengths(TargetPass& pass, const std::vector<std::size_t>& lineTexts,
                      const OutputTarget& target, const TargetOptions& options, std::size_t maxLine,
                      const std::function<void()>& checkpoint)
        : m_pass(pass), m_lineTexts(lineTexts), m_target(target), m_options(options),
          m_lineBreak(lineBreakOf(target, options).size()), m_maxLine(maxLine),
          m_checkpoint(checkpoint), m_inContext(pass.measuresLinesInContext()),
          m_apart(!m_inContext && !runsJoinAcrossLines(target, options))
    {}

    // Measures the lines with this step. With a limit, gives up (false) when the output is sure
    // to be longer, measuring nothing exactly; the lengths are then not this step's.
    bool measure(std::int64_t step, std::size_t limit = std::numeric_limits<std::size_t>::max())
    {
        if ((!m_inContext && !m_apart) || !m_measured) {
            writeEverything(step);
            if (m_inContext || m_apart)
                findLinesThatChange(step);
            m_measured = true;
            return true;
        }
        if (m_apart) {
            measureApart(step);
            return true;
        }
        // Lines sure to have two runs at least, and their bounds.
        std::size_t bound = m_settledTotal;
        for (const std::size_t i : m_changing) {
            m_longer[i] = m_segment && m_pass.twoRunsAtLeast(i, step);
            bound += (m_longer[i] ? m_longerThan[i] : m_lineTexts[i]) + m_lineBreak;
        }
        if (m_checkpoint)
            m_checkpoint();
        if (bound > limit)
            return false;
        for (const std::size_t i : m_changing) {
            if (m_longer[i] && m_longerThan[i] > m_maxLine)
                setTooLong(i, m_longerThan[i]);
            else
                set(i, m_pass.lineLengthInContext(i, m_before[i], step, m_lineTexts));
            if (m_checkpoint)
                m_checkpoint();
        }
        dropSettled(step);
        return true;
    }

    // The whole output's length at a step beyond the last measured, measuring the lines that
    // may change alone and keeping nothing.
    std::size_t totalAt(std::int64_t step)
    {
        std::size_t total = m_settledTotal;
        for (const std::size_t i : m_changing) {
            total += m_pass.lineLengthInContext(i, m_before[i], step, m_lineTexts) + m_lineBreak;
            if (m_checkpoint)
                m_checkpoint();
        }
        return total;
    }

    const std::vector<std::size_t>& lengths() const { return m_lengths; }
    const std::vector<std::size_t>& shortest() const { return m_shortest; }
    // The whole output's length, when the lines fit or a limit was given.
    std::size_t total() const { return m_total; }
    bool linesFit() const { return m_tooLong == 0; }
    // No line's length changes at a larger step.
    bool settled() const { return (m_inContext || m_apart) && m_measured && m_changing.empty(); }

    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

private:
    void writeEverything(std::int64_t step)
    {
        m_lengths.clear();
        m_total = 0;
        std::size_t current = 0;
        m_pass.write(
            step,
            [&](std::u16string_view piece, std::size_t textLeftOut) {
                if (m_checkpoint)
                    m_checkpoint();
                m_total += piece.size() + textLeftOut;
                current += textLeftOut;
                std::size_t from = 0;
                for (std::size_t end = piece.find(u'\n'); end != piece.npos;
                     end = piece.find(u'\n', from)) {
                    m_lengths.push_back(current + end + 1 - from - m_lineBreak);
                    current = 0;
                    from = end + 1;
                }
                current += piece.size() - from;
            },
            false, &m_lineTexts);
        if (m_shortest.empty())
            m_shortest = m_lengths;
        m_tooLong = 0;
        for (std::size_t i = 0; i < m_lengths.size(); ++i) {
            m_shortest[i] = std::min(m_shortest[i], m_lengths[i]);
            m_tooLong += m_lengths[i] > m_maxLine ? 1 : 0;
        }
    }

    // A target whose runs never go on into the next line, but whose lines are not output lines
    // of their own (one line for all, or a document around them): each line's part changes the
    // output line that holds it by what it changes itself.
    void measureApart(std::int64_t step)
    {
        for (const std::size_t i : m_changing) {
            const std::size_t piece = m_pass.pieceAlone(i, step, m_lineTexts);
            const std::size_t line = outputLineOf(i);
            setTooLong(line, m_lengths[line] - m_pieces[i] + piece); // modulo: never below 0
            m_pieces[i] = piece;
            if (m_checkpoint)
                m_checkpoint();
        }
        for (const std::size_t i : m_changing) {
            const std::size_t line = outputLineOf(i);
            m_shortest[line] = std::min(m_shortest[line], m_lengths[line]);
        }
        dropSettled(step);
    }
    std::size_t outputLineOf(std::size_t i) const
    {
        return m_target.shape == TargetShape::JsonDocument ? i + 1 : 0;
    }

    void findLinesThatChange(std::int64_t step)
    {
        if (m_apart) {
            const std::size_t count = m_lineTexts.size();
            m_settledAt.assign(count, 1);
            m_pieces.assign(count, 0);
            m_changing.clear();
            for (std::size_t i = 0; i < count; ++i) {
                m_settledAt[i] = m_pass.oneColourStep(i);
                if (m_settledAt[i] > step)
                    m_changing.push_back(i);
            }
            std::sort(m_changing.begin(), m_changing.end(), [this](std::size_t a, std::size_t b) {
                return m_settledAt[a] > m_settledAt[b];
            });
            for (const std::size_t i : m_changing)
                m_pieces[i] = m_pass.pieceAlone(i, step, m_lineTexts);
            return;
        }
        m_before = m_pass.linesBefore();
        const std::size_t count = m_lengths.size();
        m_settledAt.assign(count, 1);
        m_changing.clear();
        // The next line's first run has its colour for good once its first coloured cluster is
        // in the first step.
        // (A backslash kept outside a tag takes the colour after it: there, once all of it is.)
        const auto firstRunSettles = [this](std::size_t i) {
            return m_target.bracketsOutsideTags ? m_pass.oneColourStep(i)
                                                : m_pass.firstColourStep(i);
        };
        m_neighboursSettle.assign(count, 1);
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t settles = 1;
            // A line of white space alone before another is its text alone, whatever run goes on
            // through it: the run's close, if any, comes later.
            const bool throughWhiteSpace =
                m_pass.whiteSpaceAlone(i) && i + 1 < count && m_pass.whiteSpaceAlone(i + 1);
            if (m_before[i] != TargetPass::kNone && !throughWhiteSpace)
                settles = std::max(settles, m_pass.oneColourStep(m_before[i]));
            if (i + 1 < count)
                settles = std::max(settles, firstRunSettles(i + 1));
            m_neighboursSettle[i] = settles;
            m_settledAt[i] = std::max(settles, m_pass.oneColourStep(i));
            m_changing.push_back(i);
        }
        std::sort(m_changing.begin(), m_changing.end(),
                  [this](std::size_t a, std::size_t b) { return m_settledAt[a] > m_settledAt[b]; });
        m_settledTotal = 0;
        dropSettled(step);
        // What a line of two runs at least takes: with runs joined across lines, its text and
        // one close and open; otherwise, each run standing alone, what it takes in one colour and
        // one run's tags more.
        // Tags whose length depends on their colour give no such bound.
        m_longer.assign(count, false);
        m_longerThan.assign(count, 0);
        m_segment = fixedSegmentLength(m_target, m_options);
        const bool joins = runsJoinAcrossLines(m_target, m_options);
        for (const std::size_t i : m_changing) {
            if (!m_segment)
                m_longerThan[i] = m_lineTexts[i];
            else if (joins)
                m_longerThan[i] = m_lineTexts[i] + *m_segment;
            else
                m_longerThan[i] =
                    m_pass.measureLine(i, m_pass.oneColourStep(i), m_lineTexts[i]) + *m_segment;
        }
    }

    // Drops the lines that no larger step changes, their lengths now final.
    void dropSettled(std::int64_t step)
    {
        while (!m_changing.empty() && m_settledAt[m_changing.back()] <= step) {
            if (m_inContext) {
                m_settledTotal += m_lengths[m_changing.back()] + m_lineBreak;
                m_settledTooLong = m_settledTooLong || m_lengths[m_changing.back()] > m_maxLine;
            }
            m_changing.pop_back();
        }
    }

public:
    // A line stays too long at every larger step.
    bool settledTooLong() const { return m_settledTooLong; }

    // Once no step can fit, only each line's shortest length is still sought: a line whose
    // neighbours' runs no longer change is as long at every step at which it has one run, and
    // no shorter at any other (see the class comment), so its shortest is found at once and it
    // is measured no more. The lengths are then no step's.
    void findShortestAlone(std::int64_t step)
    {
        if (!m_inContext || !m_measured || !m_segment || m_target.bracketsOutsideTags)
            return;
        const auto found = [&](std::size_t i) {
            if (m_neighboursSettle[i] > step)
                return false;
            const std::size_t oneRun =
                m_pass.lineLengthInContext(i, m_before[i], m_settledAt[i], m_lineTexts);
            m_shortest[i] = std::min(m_shortest[i], oneRun);
            if (m_checkpoint)
                m_checkpoint();
            return true;
        };
        m_changing.erase(std::remove_if(m_changing.begin(), m_changing.end(), found),
                         m_changing.end());
    }

private:
    void set(std::size_t i, std::size_t length)
    {
        setTooLong(i, length);
        m_shortest[i] = std::min(m_shortest[i], length);
    }
    // Only a bound: kept out of the shortest lengths, which one run's step gives.
    void setTooLong(std::size_t i, std::size_t length)
    {
        m_tooLong -= m_lengths[i] > m_maxLine ? 1 : 0;
        m_tooLong += length > m_maxLine ? 1 : 0;
        m_total = m_total - m_lengths[i] + length;
        m_lengths[i] = length;
    }

    TargetPass& m_pass;
    const std::vector<std::size_t>& m_lineTexts;
    const OutputTarget& m_target;
    const TargetOptions& m_options;
    std::size_t m_lineBreak;
    std::size_t m_maxLine;
    const std::function<void()>& m_checkpoint;
    bool m_inContext;
    bool m_apart;                      // measureApart
    std::vector<std::size_t> m_pieces; // with m_apart: each changing line's part, written alone
    bool m_measured = false;
    std::vector<std::size_t> m_lengths;
    std::vector<std::size_t> m_shortest;
    std::size_t m_total = 0;
    std::size_t m_tooLong = 0;
    std::vector<std::size_t> m_before;
    std::vector<std::int64_t> m_settledAt;
    std::vector<std::size_t> m_changing; // the line that settles last first
    std::size_t m_settledTotal = 0;      // of the lines no longer changing, line breaks included
    std::vector<bool> m_longer;          // sure to have two runs at least at this step
    std::vector<std::size_t> m_longerThan;
    std::optional<std::size_t> m_segment; // the tags of a run, when as long whatever its colour
    std::vector<std::int64_t> m_neighboursSettle; // of the runs the line's length depends on
    bool m_settledTooLong = false;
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

bool holdsControlCharacters(const std::vector<std::u16string_view>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](std::u16string_view line) {
        return std::any_of(line.begin(), line.end(), isControlCharacter);
    });
}

} // namespace rainquill
