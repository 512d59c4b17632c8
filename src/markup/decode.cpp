/*
 * Gathers what the format readers decode into lines of runs, judges whether the result reads as
 * gradient text, and chooses the reading of a text. A reader walks its input calling
 * DecodeBuilder's append, lineBreak, stop and code-counting methods; finish then moves the lines
 * into a DecodedText, sets its status and drops empty runs. decodeText runs the one reader its
 * format names, or every row marked tryWhenFinding with a fresh builder each, and keeps the
 * reading that readsBetter prefers.
 */
#include "markup/decode.h"

#include "markup/decode_reader.h"
#include "markup/line_runs.h"
#include "markup/lines.h"
#include "markup/named_colours.h"
#include "markup/output_targets.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rainquill {

namespace decoding {

void DecodeBuilder::append(char16_t unit)
{
    runForState().text += unit;
}

void DecodeBuilder::append(std::u16string_view text)
{
    if (!text.empty())
        runForState().text += text;
}

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
// ten bits give 0xD800 + 0x3D = 0xD83D and whose low ten bits give 0xDC00 + 0x200 = 0xDE00.
void DecodeBuilder::appendCodePoint(char32_t code)
{
    DecodedRun& run = runForState();
    if (code < 0x10000) {
        run.text += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        run.text += static_cast<char16_t>(0xD800 + (code >> 10));
        run.text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

// The next append opens a line lazily, so a break after text only closes the line, and a break
// with no line open adds an empty one: "a\n\nb" gives "a", "", "b", while a trailing "\n" adds no
// line.
void DecodeBuilder::lineBreak()
{
    if (!m_lineOpen)
        m_lines.emplace_back();
    m_lineOpen = false;
}

// Every unit up to the space, control characters included, is white space, and 0x21-0x7F never is;
// units from 0x80 are judged one at a time by isWhiteSpaceCluster.
bool isWhiteSpaceUnit(char16_t unit)
{
    return unit <= u' ' || (unit >= 0x80 && isWhiteSpaceCluster(std::u16string_view(&unit, 1)));
}

// Counts non-white-space units as letters and those in coloured runs as coloured. Text with
// nothing coloured is never gradient text, and any strong code settles it as gradient text.
bool DecodeBuilder::readsAsGradientText(const std::vector<DecodedLine>& lines) const
{
    std::size_t letters = 0;
    std::size_t coloured = 0;
    for (const DecodedLine& line : lines) {
        for (const DecodedRun& run : line) {
            for (const char16_t unit : run.text) {
                if (isWhiteSpaceUnit(unit))
                    continue;
                ++letters;
                if (run.colour)
                    ++coloured;
            }
        }
    }
    if (coloured == 0)
        return false;
    if (m_strongCodes > 0)
        return true;
    // Loose codes must mostly stand in place. With 5 loose and 1 out of place, 4 are in place and
    // 1*4 > 4 is false, so the text is accepted. With 2 out of place, 2*4 > 3 rejects it.
    const std::size_t inPlace = m_looseCodes - m_looseCodesOutOfPlace;
    if (inPlace == 0 || m_looseCodesOutOfPlace * 4 > inPlace)
        return false;
    // A single in-place loose code is enough only when at least half the letters are coloured.
    return inPlace >= 2 || 2 * coloured >= letters;
}

// Appends under an unchanged state extend the last run. A new run starts only when the colour or
// formatting differs, and a line is opened first if the last break closed it.
DecodedRun& DecodeBuilder::runForState()
{
    if (!m_lineOpen) {
        m_lines.emplace_back();
        m_lineOpen = true;
    }
    DecodedLine& line = m_lines.back();
    if (line.empty() || line.back().colour != m_state.colour ||
        line.back().formatting != m_state.formatting)
        line.push_back({{}, m_state.colour, m_state.formatting});
    return line.back();
}

// Only the first stop is kept, so the earliest problem and offset are the ones reported.
void DecodeBuilder::stop(std::size_t offset, std::string problem)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_stoppedAt = offset;
    m_problem = std::move(problem);
}

// The checks run in order, so text that fails the gradient test reports NoColourCodes even when
// reading stopped. Otherwise a stop gives Stopped, and Complete stays the default.
DecodedText DecodeBuilder::finish(std::u16string_view input, std::string format)
{
    DecodedText result;
    result.lines = std::move(m_lines);
    result.format = std::move(format);
    result.colourCodes = m_colourCodes;
    if (m_colourCodes == 0) {
        result.status = DecodeStatus::NoColourCodes;
        result.problem = "no colour codes found";
    } else if (!readsAsGradientText(result.lines)) {
        result.status = DecodeStatus::NoColourCodes;
        result.problem = std::string(kTooLittleColoured);
    } else if (m_stopped) {
        result.status = DecodeStatus::Stopped;
        result.problem = m_problem;
        result.stoppedAt = std::min(m_stoppedAt, input.size());
        result.stoppedLine = 1;
        std::size_t lineStart = 0;
        for (std::size_t k = 0; k < result.stoppedAt; ++k) {
            if (input[k] == u'\n') {
                ++result.stoppedLine;
                lineStart = k + 1;
            }
        }
        result.stoppedColumn = result.stoppedAt - lineStart + 1;
    }
    // Runs of no text are states that nothing was written in.
    for (DecodedLine& line : result.lines)
        line.erase(std::remove_if(line.begin(), line.end(),
                                  [](const DecodedRun& run) { return run.text.empty(); }),
                   line.end());
    return result;
}

// A ring of kDepth states. m_kept counts the states still held, at most kDepth, while m_depth
// counts every open tag. A push past kDepth overwrites the oldest state, but a later pop still
// matches it.
void TagStack::push(const TextState& state)
{
    m_states[m_top] = state;
    m_top = (m_top + 1) % kDepth;
    m_kept = std::min(m_kept + 1, kDepth);
    if (m_depth < SIZE_MAX)
        ++m_depth;
}

// With nothing open, a closing tag gets nothing back. When more tags were opened than the ring
// held, the pops past the held states return the default TextState.
std::optional<TextState> TagStack::pop()
{
    if (m_depth == 0)
        return std::nullopt;
    --m_depth;
    if (m_kept == 0)
        return TextState{}; // forgotten: the text outside every tag
    --m_kept;
    m_top = (m_top + kDepth - 1) % kDepth;
    return m_states[m_top];
}

// lower must already be lowercase, since only ASCII A-Z in text is folded; k must not exceed the
// size of text.
bool startsWithAtIgnoringCase(std::u16string_view text, std::size_t k, std::u16string_view lower)
{
    if (text.size() - k < lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        char16_t c = text[k + i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// Each pair of hex digits builds one channel: "ff8000" gives 15*16+15 = 255, 8*16+0 = 128 and 0.
// Fewer than six units left, or any non-hex unit, gives no colour.
std::optional<Colour> sixDigitColourAt(std::u16string_view text, std::size_t k)
{
    if (text.size() - k < 6)
        return std::nullopt;
    int channels[3] = {};
    for (int i = 0; i < 6; ++i) {
        const int digit = hexValue(text[k + static_cast<std::size_t>(i)]);
        if (digit < 0)
            return std::nullopt;
        channels[i / 2] = channels[i / 2] * 16 + digit;
    }
    return rgb(channels[0], channels[1], channels[2]);
}

namespace {

std::u16string_view trimmed(std::u16string_view value)
{
    const auto space = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!value.empty() && space(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && space(value.back()))
        value.remove_suffix(1);
    return value;
}

// rgb(r, g, b) with whole numbers 0-255.
std::optional<Colour> rgbFunction(std::u16string_view value)
{
    // The prefix test runs first, so back() is reached only on a value of at least four units.
    if (!startsWithAtIgnoringCase(value, 0, u"rgb(") || value.back() != u')')
        return std::nullopt;
    value = value.substr(4, value.size() - 5);
    int channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = value.find(u',');
        // The first two numbers must end at a comma and the third must not: "1, 2,3" reads 1, 2
        // and 3, while a fourth number or a missing one fails. Each number has one to three digits
        // and is at most 255.
        if ((comma == value.npos) != (i == 2))
            return std::nullopt;
        const std::u16string_view number = trimmed(value.substr(0, comma));
        if (number.empty() || number.size() > 3)
            return std::nullopt;
        for (const char16_t c : number) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            channels[i] = channels[i] * 10 + (c - u'0');
        }
        if (channels[i] > 255)
            return std::nullopt;
        value.remove_prefix(comma == value.npos ? value.size() : comma + 1);
    }
    return rgb(channels[0], channels[1], channels[2]);
}

} // namespace

std::optional<Colour> colourValue(std::u16string_view value)
{
    value = trimmed(value);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = trimmed(value.substr(1, value.size() - 2));
    if (value.empty())
        return std::nullopt;
    if (value.front() == u'#') {
        value.remove_prefix(1);
        // The three-digit short form repeats each digit: #f80 gives 15*17 = 255, 8*17 = 136 and 0.
        if (value.size() == 3) {
            int channels[3];
            for (int i = 0; i < 3; ++i) {
                channels[i] = hexValue(value[static_cast<std::size_t>(i)]);
                if (channels[i] < 0)
                    return std::nullopt;
            }
            return rgb(channels[0] * 17, channels[1] * 17, channels[2] * 17);
        }
    }
    // Six units are read as hex digits whether or not a '#' came before them; any other length is
    // tried as rgb(r, g, b).
    if (value.size() == 6)
        return sixDigitColourAt(value, 0);
    return rgbFunction(value);
}

Colour minecraftNamedColour(int code)
{
    // The table the 16-colour targets write from, in the order of their codes.
    return namedColours()[static_cast<std::size_t>(code & 15)].colour;
}

// Matches exactly, so callers lowercase first. A name's index in kNames is its code, and the
// spellings grey and dark_grey map to codes 7 and 8.
std::optional<Colour> namedChatColour(std::u16string_view name)
{
    static constexpr std::u16string_view kNames[16] = {
        u"black",     u"dark_blue", u"dark_green", u"dark_aqua", u"dark_red",     u"dark_purple",
        u"gold",      u"gray",      u"dark_gray",  u"blue",      u"green",        u"aqua",
        u"red",       u"light_purple", u"yellow",  u"white"};
    for (int code = 0; code < 16; ++code) {
        if (name == kNames[code])
            return minecraftNamedColour(code);
    }
    if (name == u"grey")
        return minecraftNamedColour(7);
    if (name == u"dark_grey")
        return minecraftNamedColour(8);
    return std::nullopt;
}

} // namespace decoding

namespace {

using namespace decoding;

// A reader of one family of forms, keyed by the target name it reads; a new target is a row here
// (with a reader of its own when no family reads it).
struct FormatReader
{
    std::string_view name;
    // Reads the whole text into the builder and returns the name of the format it found, which may
    // differ from the row's name: the bbcode reader answers bbcode-hash when a colour value held
    // '#'.
    std::string_view (*read)(std::u16string_view, DecodeBuilder&);
    bool tryWhenFinding; // one row per family is tried when the format is found by itself
};

std::string_view readAmpersandCodes(std::u16string_view text, DecodeBuilder& out)
{
    return readMinecraft(text, u'&', out);
}

std::string_view readSectionCodes(std::u16string_view text, DecodeBuilder& out)
{
    return readMinecraft(text, u'\u00A7', out);
}

// clang-format off
const FormatReader kReaders[] = {
    {"bbcode", readBbCode, true},
    {"bbcode-hash", readBbCode, false},
    {"html", readHtml, true},
    {"span", readHtml, false},
    {"preview-body", readHtml, false},
    {"preview-page", readHtml, false},
    {"roblox", readRoblox, false},
    {"json", readJsonLines, true},
    {"ansi", readAnsi, true},
    {"minecraft-hex", readAmpersandCodes, true},
    {"minecraft-section", readSectionCodes, true},
    {"minecraft-ampersand", readAmpersandCodes, false},
    {"minecraft-legacy", readAmpersandCodes, false},
    {"minecraft-legacy-section", readSectionCodes, false},
    {"minimessage", readMiniMessage, true},
    {"terraria", readTerraria, true},
    {"minecraft-json", readMinecraftJson, true},
    {"minecraft-motd", readMinecraftMotd, true},
    {"cmi", readCmi, true},
    {"unity", readUnity, true},
    // Godot's output is bbcode-hash's but for "[lb]": it is found where that tells them apart.
    {"godot", readGodot, true},
};
// clang-format on

const FormatReader* findReader(std::string_view name)
{
    for (const FormatReader& reader : kReaders) {
        if (reader.name == name)
            return &reader;
    }
    return nullptr;
}

// What a reading leaves as text: its characters, and all it did not read. The reader of the
// text's own format takes the most of it as markup; another family's reader may find codes in it
// too (a preview body's "&#128512;" holds a minecraft-hex code), but leaves the rest of the markup
// as text.
std::size_t leftAsText(const DecodedText& decoded, std::size_t inputLength)
{
    // Counts the decoded code units and, for a stopped reading, everything from the stop to the
    // end: an input of 20 units stopped at 12, with 8 units decoded, leaves 16.
    std::size_t units = 0;
    for (const DecodedLine& line : decoded.lines)
        for (const DecodedRun& run : line)
            units += run.text.size();
    if (decoded.status == DecodeStatus::Stopped)
        units += inputLength - decoded.stoppedAt;
    return units;
}

// Better: found colour codes; then left less as text; then found more codes.
bool readsBetter(const DecodedText& a, const DecodedText& b, std::size_t inputLength)
{
    // A reading with colour codes beats one without, whatever it leaves. Equal text left goes to
    // the reading with more codes, and a full tie is not better.
    if ((a.colourCodes > 0) != (b.colourCodes > 0))
        return a.colourCodes > 0;
    const std::size_t textA = leftAsText(a, inputLength);
    const std::size_t textB = leftAsText(b, inputLength);
    if (textA != textB)
        return textA < textB;
    return a.colourCodes > b.colourCodes;
}

} // namespace

std::vector<std::u16string> DecodedText::plainLines() const
{
    std::vector<std::u16string> result;
    result.reserve(lines.size());
    for (const DecodedLine& line : lines) {
        std::u16string text;
        for (const DecodedRun& run : line)
            text += run.text;
        result.push_back(std::move(text));
    }
    return result;
}

std::vector<std::vector<std::optional<Colour>>> DecodedText::colours() const
{
    std::vector<std::vector<std::optional<Colour>>> result;
    result.reserve(lines.size());
    for (const DecodedLine& line : lines) {
        std::vector<std::optional<Colour>> units;
        for (const DecodedRun& run : line)
            units.insert(units.end(), run.text.size(), run.colour);
        result.push_back(std::move(units));
    }
    return result;
}

unsigned DecodedText::formattingUsed() const
{
    unsigned used = 0;
    for (const DecodedLine& line : lines)
        for (const DecodedRun& run : line)
            used |= run.formatting;
    return used;
}

unsigned DecodedText::formattingShared() const
{
    // Starts from every bit and keeps those that each non-white-space run has. The final mask with
    // formattingUsed makes text with no such run give 0 instead of kAllFormatting.
    unsigned shared = kAllFormatting;
    for (const DecodedLine& line : lines) {
        for (const DecodedRun& run : line) {
            if (!isWhiteSpaceCluster(run.text))
                shared &= run.formatting;
        }
    }
    return shared & formattingUsed();
}

std::vector<std::string_view> decodableFormats()
{
    std::vector<std::string_view> names;
    for (const FormatReader& reader : kReaders)
        names.push_back(reader.name);
    return names;
}

bool canDecode(std::string_view format)
{
    return findReader(format) != nullptr;
}

DecodedText decodeText(std::u16string_view text, std::string_view format)
{
    // A named format is reported under the requested name, not the one the reader returns, so
    // "span" stays "span".
    if (!format.empty()) {
        const FormatReader* reader = findReader(format);
        if (reader == nullptr)
            throw std::invalid_argument("decodeText: no reader for that format");
        DecodeBuilder out;
        reader->read(text, out);
        return out.finish(text, std::string(format));
    }
    std::optional<DecodedText> best;
    // A later reading replaces best only when strictly better, so earlier rows win ties. Because
    // kReaders has rows with tryWhenFinding set, best is always set after the loop.
    for (const FormatReader& reader : kReaders) {
        if (!reader.tryWhenFinding)
            continue;
        DecodeBuilder out;
        const std::string_view found = reader.read(text, out);
        DecodedText decoded = out.finish(text, std::string(found));
        if (!best || readsBetter(decoded, *best, text.size()))
            best = std::move(decoded);
    }
    return std::move(*best);
}

} // namespace rainquill
