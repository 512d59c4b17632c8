#pragma once

// What the readers of decode.cpp share: the builder of the decoded lines, the stack of open
// tags, and small scanning helpers. Internal to the decoder.

#include "markup/decode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rainquill::decoding {

// The colour and formatting text is read in.
struct TextState
{
    std::optional<Colour> colour;
    unsigned formatting = 0;

    bool operator==(const TextState& other) const
    {
        return colour == other.colour && formatting == other.formatting;
    }
    bool operator!=(const TextState& other) const { return !(*this == other); }
};

// Collects decoded lines run by run. A reader sets the state, appends text and line breaks, and
// calls stop() where the markup stops making sense.
class DecodeBuilder
{
public:
    const TextState& state() const { return m_state; }
    void setState(const TextState& state) { m_state = state; }
    void setColour(std::optional<Colour> colour) { m_state.colour = colour; }
    void setFormatting(unsigned formatting) { m_state.formatting = formatting; }

    // A colour code was read (whether or not text follows it).
    void countColourCode()
    {
        ++m_colourCodes;
        ++m_strongCodes;
    }
    // A colour code that ordinary text holds by chance: a mark and one letter ("&c", which "R&D",
    // "2>&1" and "&amp;" hold too), or "&#" and six decimal digits before a ';' (an HTML
    // reference). `place`: whether it stands where a writer of the format puts its codes, so that
    // a reader would take it for one.
    enum class LooseCodePlace {
        AsWritten,
        OutOfPlace,
        BeforeWhiteSpaceOnly, // colours white space alone, as a writer's code may: counts neither
                              // way
    };
    void countLooseColourCode(LooseCodePlace place)
    {
        ++m_colourCodes;
        if (place == LooseCodePlace::BeforeWhiteSpaceOnly)
            return;
        ++m_looseCodes;
        if (place == LooseCodePlace::OutOfPlace)
            ++m_looseCodesOutOfPlace;
    }
    std::size_t colourCodes() const { return m_colourCodes; }

    void append(char16_t unit);
    void append(std::u16string_view text);
    void appendCodePoint(char32_t code);
    // A line break, as splitLines reads them: the break after the last line opens no line.
    void lineBreak();

    void stop(std::size_t offset, std::string problem);
    bool stopped() const { return m_stopped; }
    // Where it stopped, in the text the reader read; a reader of a text it unescaped first moves
    // the place to where that was in its own input.
    std::size_t stoppedAt() const { return m_stoppedAt; }
    void moveStop(std::size_t offset) { m_stoppedAt = offset; }

    DecodedText finish(std::u16string_view input, std::string format);

private:
    DecodedRun& runForState();
    // Whether the codes read colour enough of the lines to make them gradient text.
    bool readsAsGradientText(const std::vector<DecodedLine>& lines) const;

    std::vector<DecodedLine> m_lines;
    bool m_lineOpen = false;
    TextState m_state;
    std::size_t m_colourCodes = 0;
    std::size_t m_strongCodes = 0; // codes no ordinary text holds by chance
    std::size_t m_looseCodes = 0;
    std::size_t m_looseCodesOutOfPlace = 0;
    bool m_stopped = false;
    std::size_t m_stoppedAt = 0;
    std::string m_problem;
};

// The states before the open tags, innermost on top. Keeps the innermost kDepth; a close past
// them returns to uncoloured text, so nesting of any depth takes bounded memory.
class TagStack
{
public:
    static constexpr std::size_t kDepth = 256;

    void push(const TextState& state);
    // The state before the innermost open tag; none when no tag is open.
    std::optional<TextState> pop();
    bool empty() const { return m_depth == 0; }
    void clear() { m_top = m_kept = m_depth = 0; }

private:
    std::array<TextState, kDepth> m_states;
    std::size_t m_top = 0;   // where the next state goes
    std::size_t m_kept = 0;  // states in m_states
    std::size_t m_depth = 0; // open tags, kept or not
};

// A tag that sets a formatting bit until it is closed: [b], <i>.
struct FormattingTag
{
    std::u16string_view name;
    unsigned bit;
};

// White space, a line break or a control character: what no colour is seen on.
bool isWhiteSpaceUnit(char16_t unit);

// 0-15 for a hexadecimal digit, -1 otherwise.
inline int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The length of the line break at k: 2 for CR LF, 1 for LF, 0 for none.
inline std::size_t lineBreakAt(std::u16string_view text, std::size_t k)
{
    if (text[k] == u'\n')
        return 1;
    if (text[k] == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
        return 2;
    return 0;
}

inline bool startsWithAt(std::u16string_view text, std::size_t k, std::u16string_view prefix)
{
    return text.size() - k >= prefix.size() && text.substr(k, prefix.size()) == prefix;
}

// The first `wanted` at or after k within `limit` code units; npos when there is none there.
inline std::size_t findWithin(std::u16string_view text, std::size_t k, char16_t wanted,
                              std::size_t limit)
{
    const std::size_t end = text.size() - k < limit ? text.size() : k + limit;
    for (std::size_t i = k; i < end; ++i) {
        if (text[i] == wanted)
            return i;
    }
    return std::u16string_view::npos;
}

// The same, ASCII letters of `lower` matched in either case.
bool startsWithAtIgnoringCase(std::u16string_view text, std::size_t k, std::u16string_view lower);

inline bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lower)
{
    return text.size() == lower.size() && startsWithAtIgnoringCase(text, 0, lower);
}

// The rest of the text from k is a start of `whole` cut short by the text's end.
inline bool cutShortAt(std::u16string_view text, std::size_t k, std::u16string_view whole)
{
    const std::u16string_view rest = text.substr(k);
    return rest.size() < whole.size() && whole.substr(0, rest.size()) == rest;
}

// When `name` is one of `known` (in any case), opens it (the state before it kept in `open`) or,
// closing, returns to the state before the innermost open tag. Whether the tag was taken: a close
// with no tag open is not.
template <typename Tags>
bool takeFormattingTag(std::u16string_view name, bool closing, const Tags& known, TagStack& open,
                       DecodeBuilder& out)
{
    for (const FormattingTag& formatting : known) {
        if (!equalsIgnoringCase(name, formatting.name))
            continue;
        if (!closing) {
            open.push(out.state());
            out.setFormatting(out.state().formatting | formatting.bit);
            return true;
        }
        if (const std::optional<TextState> before = open.pop()) {
            out.setState(*before);
            return true;
        }
        return false;
    }
    return false;
}

// A colour written as RRGGBB (six hexadecimal digits) at k.
std::optional<Colour> sixDigitColourAt(std::u16string_view text, std::size_t k);

// A CSS or BBCode colour value, trimmed: #RRGGBB, #RGB, RRGGBB, rgb(r, g, b).
std::optional<Colour> colourValue(std::u16string_view value);

// The sixteen named colours of Minecraft's chat, by code 0-9, a-f.
Colour minecraftNamedColour(int code);
// A MiniMessage or Minecraft colour name ("red", "dark_aqua"); none for others.
std::optional<Colour> namedChatColour(std::u16string_view name);

// Each reader reads the whole text into the builder and returns the name of the target whose
// form it found (for auto-detection; a forced format keeps its own name).
std::string_view readBbCode(std::u16string_view text, DecodeBuilder& out);
// BB Code as Godot's RichTextLabel reads it: "[lb]" and "[rb]" stand for brackets.
std::string_view readGodot(std::u16string_view text, DecodeBuilder& out);
std::string_view readHtml(std::u16string_view text, DecodeBuilder& out);
// Roblox's rich text: HTML's font tags whose line breaks are the text's own.
std::string_view readRoblox(std::u16string_view text, DecodeBuilder& out);
std::string_view readJsonLines(std::u16string_view text, DecodeBuilder& out);
std::string_view readMinecraftJson(std::u16string_view text, DecodeBuilder& out);
std::string_view readAnsi(std::u16string_view text, DecodeBuilder& out);
std::string_view readMinecraft(std::u16string_view text, char16_t codeMark, DecodeBuilder& out);
std::string_view readCmi(std::u16string_view text, DecodeBuilder& out);
std::string_view readMinecraftMotd(std::u16string_view text, DecodeBuilder& out);
std::string_view readMiniMessage(std::u16string_view text, DecodeBuilder& out);
std::string_view readTerraria(std::u16string_view text, DecodeBuilder& out);
std::string_view readUnity(std::u16string_view text, DecodeBuilder& out);

} // namespace rainquill::decoding
