// Readers of the game-chat forms: Minecraft's codes (as they stand, in a server's motd line, and
// CMI's beside them), MiniMessage's tags and Terraria's tags. A chat line is a message of its
// own: every line starts uncoloured.

#include "markup/decode_reader.h"
#include "markup/output_targets.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace rainquill::decoding {

namespace {

// Formatting codes of Minecraft: l bold, m strike, n underline, o italic; k (obfuscated) has no
// bit here and is read as no change.
unsigned minecraftFormatting(char16_t code)
{
    switch (code | 0x20) {
    case u'l':
        return kBold;
    case u'm':
        return kStrike;
    case u'n':
        return kUnderline;
    case u'o':
        return kItalic;
    default:
        return 0;
    }
}

// The colour of "§x§R§R§G§G§B§B" at k (k at the first mark), given its twelve units after "§x".
std::optional<Colour> digitByDigitColourAt(std::u16string_view text, std::size_t k,
                                           char16_t mark)
{
    int channels[3] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t at = k + 2 + 2 * i;
        if (at + 1 >= text.size() || text[at] != mark)
            return std::nullopt;
        const int digit = hexValue(text[at + 1]);
        if (digit < 0)
            return std::nullopt;
        channels[i / 2] = channels[i / 2] * 16 + digit;
    }
    return rgb(channels[0], channels[1], channels[2]);
}

// The rest from k is the start of "§x§R§R§G§G§B§B" cut short by the text's end.
bool digitByDigitCutShort(std::u16string_view text, std::size_t k, char16_t mark)
{
    for (std::size_t at = k + 2; at < text.size(); ++at) {
        const bool markPlace = (at - k) % 2 == 0;
        if (markPlace ? text[at] != mark : hexValue(text[at]) < 0)
            return false;
    }
    return text.size() - k < 14;
}

bool hexDigitsToEnd(std::u16string_view text, std::size_t from)
{
    for (std::size_t at = from; at < text.size(); ++at) {
        if (hexValue(text[at]) < 0)
            return false;
    }
    return true;
}

} // namespace

namespace {

// Which codes a reading of Minecraft's codes takes, and which it found.
struct MinecraftCodes
{
    char16_t mark;
    bool hexForms = true; // "&#RRGGBB" and "&x&R&R&G&G&B&B"
    bool braces = false;  // CMI's "{#RRGGBB}"
    // Where the text was unescaped first: whether the mark at an offset was an escape there (a
    // mark written as it stands is text). None: every mark is one.
    std::function<bool(std::size_t)> escapedMarkAt;

    bool hashFound = false;
    bool digitsFound = false;
    bool bracesFound = false;
};

// The colour of "{#RRGGBB}" at k; none, or cut short, when there is none there.
std::optional<Colour> braceColourAt(std::u16string_view text, std::size_t k, bool& cutShort)
{
    cutShort = cutShortAt(text, k, u"{#");
    if (!startsWithAt(text, k, u"{#"))
        return std::nullopt;
    if (const std::optional<Colour> colour = sixDigitColourAt(text, k + 2)) {
        if (k + 8 < text.size() && text[k + 8] == u'}')
            return colour;
        cutShort = k + 8 == text.size();
        return std::nullopt;
    }
    cutShort = text.size() - k < 8 && hexDigitsToEnd(text, k + 2);
    return std::nullopt;
}

// The rest of an HTML character reference at k: letters or digits, then ';' ("mp;" of "&amp;").
bool referenceRestAt(std::u16string_view text, std::size_t k)
{
    constexpr std::size_t kLongestName = 12;
    std::size_t at = k;
    while (at < text.size() && at - k < kLongestName &&
           (((text[at] | 0x20) >= u'a' && (text[at] | 0x20) <= u'z') ||
            (text[at] >= u'0' && text[at] <= u'9')))
        ++at;
    return at > k && at < text.size() && text[at] == u';';
}

// Six decimal digits at k followed by ';': "&#128512;" is an HTML reference before it is a colour.
bool decimalReferenceAt(std::u16string_view text, std::size_t k)
{
    if (text.size() - k < 7 || text[k + 6] != u';')
        return false;
    return std::all_of(text.begin() + std::ptrdiff_t(k), text.begin() + std::ptrdiff_t(k + 6),
                       [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

void readMinecraftCodes(std::u16string_view text, MinecraftCodes& codes, DecodeBuilder& out)
{
    const char16_t mark = codes.mark;
    std::size_t k = 0;
    // Where the line and the last code read end, and whether the colour the text is in was set
    // by a code that stands as one: what tells "&c" as a writer puts it from the "&D" of "R&D".
    std::size_t lineStart = 0;
    std::size_t codeEnd = 0;
    bool colourStandsAsCode = false;
    // A writer puts a code at a line's start, after white space or another code, or inside text
    // it coloured, before what the code colours; white space comes right after a code only where
    // the colour changes inside coloured text. "§3 Abs." and "2>&1 |" have their code before white
    // space; "R&D" inside text no code coloured; "&amp;" is an HTML reference.
    using Place = DecodeBuilder::LooseCodePlace;
    const auto namedCodePlace = [&](std::size_t at) {
        std::size_t next = at + 2;
        while (next < text.size() && isWhiteSpaceUnit(text[next]) && !lineBreakAt(text, next))
            ++next;
        if (next > at + 2 &&
            (next == text.size() || lineBreakAt(text, next) || text[next] == mark ||
             (codes.braces && startsWithAt(text, next, u"{#"))))
            return Place::BeforeWhiteSpaceOnly;
        const bool before = at == lineStart || at == codeEnd || isWhiteSpaceUnit(text[at - 1]) ||
                            colourStandsAsCode;
        // Inside coloured text, a writer puts its code between the mark and the letter of a code
        // of the text too ("&&camp;" shows "&amp;").
        const bool after = next < text.size() &&
                           (colourStandsAsCode || (next == at + 2 && !referenceRestAt(text, next)));
        return before && after ? Place::AsWritten : Place::OutOfPlace;
    };
    while (k < text.size()) {
        if (const std::size_t lineBreak = lineBreakAt(text, k)) {
            out.lineBreak();
            out.setState({});
            k += lineBreak;
            lineStart = codeEnd = k;
            colourStandsAsCode = false;
            continue;
        }
        const char16_t c = text[k];
        if (c == u'{' && codes.braces) {
            bool cutShort = false;
            if (const std::optional<Colour> colour = braceColourAt(text, k, cutShort)) {
                out.setState({colour, 0});
                out.countColourCode();
                codes.bracesFound = true;
                k += 9;
                codeEnd = k;
                colourStandsAsCode = true;
                continue;
            }
            if (cutShort) {
                out.stop(k, "the text ends inside a colour code");
                break;
            }
        }
        if (c == mark && codes.escapedMarkAt && !codes.escapedMarkAt(k)) {
            out.append(c);
            ++k;
            continue;
        }
        if (c == mark && k + 1 == text.size()) {
            out.stop(k, "the text ends inside a colour code");
            break;
        }
        if (c != mark) {
            out.append(c);
            ++k;
            continue;
        }
        const char16_t code = text[k + 1];
        if (code == u'#' && codes.hexForms) {
            if (const std::optional<Colour> colour = sixDigitColourAt(text, k + 2)) {
                out.setState({colour, 0});
                const bool reference = decimalReferenceAt(text, k + 2);
                if (reference)
                    out.countLooseColourCode(DecodeBuilder::LooseCodePlace::OutOfPlace);
                else
                    out.countColourCode();
                codes.hashFound = true;
                k += 8;
                codeEnd = k;
                colourStandsAsCode = !reference;
                continue;
            }
            if (text.size() - k < 8 && hexDigitsToEnd(text, k + 2)) {
                out.stop(k, "the text ends inside a colour code");
                break;
            }
        } else if (code == u'x' || code == u'X') {
            if (const std::optional<Colour> colour = digitByDigitColourAt(text, k, mark)) {
                // Without the hexadecimal forms, one is text whole, not six named colours.
                if (codes.hexForms) {
                    out.setState({colour, 0});
                    out.countColourCode();
                    codes.digitsFound = true;
                    codeEnd = k + 14;
                    colourStandsAsCode = true;
                } else {
                    out.append(text.substr(k, 14));
                }
                k += 14;
                continue;
            }
            if (codes.hexForms && digitByDigitCutShort(text, k, mark)) {
                out.stop(k, "the text ends inside a colour code");
                break;
            }
        } else if (const int named = hexValue(code); named >= 0) {
            const Place place = namedCodePlace(k);
            colourStandsAsCode = place != Place::OutOfPlace;
            out.setState({minecraftNamedColour(named), 0});
            out.countLooseColourCode(place);
            k += 2;
            codeEnd = k;
            continue;
        } else if ((code | 0x20) == u'r') {
            out.setState({});
            k += 2;
            codeEnd = k;
            colourStandsAsCode = false;
            continue;
        } else if ((code | 0x20) >= u'k' && (code | 0x20) <= u'o') {
            out.setFormatting(out.state().formatting | minecraftFormatting(code));
            k += 2;
            codeEnd = k;
            continue;
        }
        // The client shows a mark that starts no code as it is.
        out.append(c);
        ++k;
    }
}

} // namespace

// Named colours alone are the 16-colour targets' form; the others write a colour of any value.
std::string_view readMinecraft(std::u16string_view text, char16_t mark, DecodeBuilder& out)
{
    MinecraftCodes codes{mark, true, false, {}};
    readMinecraftCodes(text, codes, out);
    const bool named = !codes.hashFound && !codes.digitsFound && out.colourCodes() > 0;
    if (mark != u'&')
        return named ? "minecraft-legacy-section" : "minecraft-section";
    if (named)
        return "minecraft-legacy";
    return codes.digitsFound && !codes.hashFound ? "minecraft-ampersand" : "minecraft-hex";
}

// CMI's "{#RRGGBB}" beside the ampersand's named colours and formatting codes. The ampersand's
// hexadecimal forms are not CMI's own, and are left as text so as not to take minecraft-hex's
// text for CMI's.
std::string_view readCmi(std::u16string_view text, DecodeBuilder& out)
{
    MinecraftCodes codes{u'&', false, true, {}};
    readMinecraftCodes(text, codes, out);
    return "cmi";
}

// The value of server.properties' motd key: the section codes and every character but printable
// ASCII written as Java's \uXXXX escapes, lines joined by "\n". The escapes are undone first,
// remembering where each character came from, then the codes are read.
std::string_view readMinecraftMotd(std::u16string_view text, DecodeBuilder& out)
{
    std::u16string value;
    std::vector<std::size_t> origins; // of each unit of value, and of its end
    value.reserve(text.size());
    origins.reserve(text.size() + 1);
    std::size_t k = startsWithAt(text, 0, u"motd=") ? 5 : 0;
    // As Java's Properties reads it, the value starts after its leading white space; a space
    // written as \u0020 stays.
    while (k < text.size() && (text[k] == u' ' || text[k] == u'\t' || text[k] == u'\f'))
        ++k;
    std::size_t problemAt = 0;
    const char* problem = nullptr;
    while (k < text.size()) {
        const char16_t c = text[k];
        if (c != u'\\') {
            value += c;
            origins.push_back(k);
            ++k;
            continue;
        }
        if (k + 1 == text.size()) {
            problemAt = k;
            problem = "the text ends inside an escape";
            break;
        }
        if (const std::size_t lineBreak = lineBreakAt(text, k + 1)) {
            // A backslash before the line's end goes on to the next line, less its indent.
            k += 1 + lineBreak;
            while (k < text.size() && (text[k] == u' ' || text[k] == u'\t' || text[k] == u'\f'))
                ++k;
            continue;
        }
        const char16_t escaped = text[k + 1];
        char16_t unit = escaped;
        std::size_t length = 2;
        switch (escaped) {
        case u'n':
            unit = u'\n';
            break;
        case u'r':
            unit = u'\r';
            break;
        case u't':
            unit = u'\t';
            break;
        case u'f':
            unit = u'\f';
            break;
        case u'u': {
            int code = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const int digit = k + 2 + i < text.size() ? hexValue(text[k + 2 + i]) : -1;
                if (digit < 0) {
                    problemAt = k;
                    problem = k + 2 + i < text.size() ? "malformed \\u escape"
                                                      : "the text ends inside an escape";
                    break;
                }
                code = code * 16 + digit;
            }
            unit = static_cast<char16_t>(code);
            length = 6;
            break;
        }
        default:
            break; // a backslash before any other character stands for that character
        }
        if (problem)
            break;
        value += unit;
        origins.push_back(k);
        k += length;
    }
    origins.push_back(k);
    // Only "\u00A7" is a code's mark: a '§' as it stands is not how the value writes one.
    MinecraftCodes codes{u'\u00A7', true, false, {}};
    codes.escapedMarkAt = [&](std::size_t at) { return text[origins[at]] == u'\\'; };
    readMinecraftCodes(value, codes, out);
    if (out.stopped())
        out.moveStop(origins[std::min(out.stoppedAt(), value.size())]);
    else if (problem)
        out.stop(problemAt, problem);
    return "minecraft-motd";
}

namespace {

constexpr std::size_t kLongestMiniMessageTag = 128;

unsigned miniMessageFormatting(std::u16string_view name)
{
    if (equalsIgnoringCase(name, u"b") || equalsIgnoringCase(name, u"bold"))
        return kBold;
    if (equalsIgnoringCase(name, u"i") || equalsIgnoringCase(name, u"italic") ||
        equalsIgnoringCase(name, u"em"))
        return kItalic;
    if (equalsIgnoringCase(name, u"u") || equalsIgnoringCase(name, u"underlined"))
        return kUnderline;
    if (equalsIgnoringCase(name, u"st") || equalsIgnoringCase(name, u"strikethrough"))
        return kStrike;
    return 0;
}

// "#rrggbb" or a colour name.
std::optional<Colour> miniMessageColour(std::u16string_view value)
{
    if (value.size() == 7 && value[0] == u'#')
        return sixDigitColourAt(value, 1);
    std::u16string lower(value);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return namedChatColour(lower);
}

// The colour a tag's name sets: <#rrggbb>, <red>, <color:...>, <colour:...>, <c:...>.
std::optional<Colour> miniMessageColourTag(std::u16string_view name)
{
    for (const std::u16string_view prefix : {u"color:", u"colour:", u"c:"}) {
        if (startsWithAtIgnoringCase(name, 0, prefix))
            return miniMessageColour(name.substr(prefix.size()));
    }
    return miniMessageColour(name);
}

bool isMiniMessageColourClose(std::u16string_view name)
{
    return equalsIgnoringCase(name, u"color") || equalsIgnoringCase(name, u"colour") ||
           equalsIgnoringCase(name, u"c") || miniMessageColourTag(name).has_value();
}

// The rest of the text is the start of a tag: '<' and the characters of tag names and values.
bool miniMessageTagCutShort(std::u16string_view rest)
{
    if (rest.size() >= kLongestMiniMessageTag)
        return false;
    for (std::size_t k = 1; k < rest.size(); ++k) {
        const char16_t c = rest[k];
        const bool tagCharacter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                  (c >= u'0' && c <= u'9') || c == u'#' || c == u':' ||
                                  c == u'_' || c == u'!' || c == u'/' || c == u'-';
        if (!tagCharacter)
            return false;
    }
    return true;
}

} // namespace

std::string_view readMiniMessage(std::u16string_view text, DecodeBuilder& out)
{
    TagStack tags;
    std::size_t k = 0;
    while (k < text.size()) {
        if (const std::size_t lineBreak = lineBreakAt(text, k)) {
            out.lineBreak();
            out.setState({});
            tags.clear();
            k += lineBreak;
            continue;
        }
        const char16_t c = text[k];
        if (c == u'\\' && k + 1 == text.size()) {
            out.stop(k, "the text ends inside an escape");
            break;
        }
        if (c == u'\\' && k + 1 < text.size() && (text[k + 1] == u'<' || text[k + 1] == u'\\')) {
            out.append(text[k + 1]);
            k += 2;
            continue;
        }
        if (c != u'<') {
            out.append(c);
            ++k;
            continue;
        }
        const std::size_t close = findWithin(text, k, u'>', kLongestMiniMessageTag);
        if (close == text.npos) {
            if (miniMessageTagCutShort(text.substr(k))) {
                out.stop(k, "the text ends inside a tag");
                break;
            }
            out.append(c);
            ++k;
            continue;
        }
        const std::u16string_view tag = text.substr(k + 1, close - k - 1);
        const bool closing = !tag.empty() && tag.front() == u'/';
        const std::u16string_view name = closing ? tag.substr(1) : tag;
        bool known = true;
        if (closing) {
            if ((isMiniMessageColourClose(name) || miniMessageFormatting(name) != 0) &&
                !tags.empty()) {
                out.setState(*tags.pop());
            } else {
                known = false;
            }
        } else if (const std::optional<Colour> colour = miniMessageColourTag(name)) {
            tags.push(out.state());
            out.setColour(colour);
            out.countColourCode();
        } else if (const unsigned bit = miniMessageFormatting(name)) {
            tags.push(out.state());
            out.setFormatting(out.state().formatting | bit);
        } else if (!name.empty() && name.front() == u'!' && miniMessageFormatting(name.substr(1))) {
            tags.push(out.state());
            out.setFormatting(out.state().formatting & ~miniMessageFormatting(name.substr(1)));
        } else if (equalsIgnoringCase(name, u"reset")) {
            out.setState({});
            tags.clear();
        } else if (equalsIgnoringCase(name, u"newline") || equalsIgnoringCase(name, u"br")) {
            out.lineBreak();
        } else {
            known = false;
        }
        // MiniMessage shows a tag it does not know as text.
        if (!known) {
            out.append(c);
            ++k;
            continue;
        }
        k = close + 1;
    }
    return "minimessage";
}

std::string_view readTerraria(std::u16string_view text, DecodeBuilder& out)
{
    constexpr std::u16string_view kOpen = u"[c/";
    constexpr std::size_t kOpenLength = 10; // "[c/RRGGBB:"
    std::size_t k = 0;
    while (k < text.size()) {
        if (const std::size_t lineBreak = lineBreakAt(text, k)) {
            out.lineBreak();
            k += lineBreak;
            continue;
        }
        const char16_t c = text[k];
        if (c == u'[' && startsWithAtIgnoringCase(text, k, kOpen)) {
            const std::optional<Colour> colour = sixDigitColourAt(text, k + 3);
            if (colour && k + 9 < text.size() && text[k + 9] == u':') {
                // The tag's text runs to its first ']' on the line.
                out.setColour(colour);
                out.countColourCode();
                std::size_t end = k + kOpenLength;
                while (end < text.size() && text[end] != u']' && lineBreakAt(text, end) == 0)
                    out.append(text[end++]);
                out.setColour(std::nullopt);
                if (end >= text.size() || text[end] != u']') {
                    out.stop(k, "the tag is not closed");
                    break;
                }
                k = end + 1;
                continue;
            }
            if (text.size() - k < kOpenLength && hexDigitsToEnd(text, k + 3)) {
                out.stop(k, "the text ends inside a tag");
                break;
            }
        }
        if (c == u'[' && cutShortAt(text, k, kOpen)) {
            out.stop(k, "the text ends inside a tag");
            break;
        }
        out.append(c);
        ++k;
    }
    return "terraria";
}

} // namespace rainquill::decoding
