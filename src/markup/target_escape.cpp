// Escaping text for a target: each TextEscape, its length, and the control characters it shows.

#include "markup/target_escape.h"

#include "markup/character_references.h"
#include "markup/target_writer.h"

#include <algorithm>
#include <cstdint>

namespace rainquill {

namespace {

// Tab is left out, so ControlPictures writes it as it is and holdsControlCharacters ignores it.
// DEL and the C1 range count as control characters.
bool isControlCharacter(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

namespace writing {

// Appends to `out` without clearing it. Every case returns from inside the switch, and each one
// escapes unit by unit except CharacterReferences, which joins surrogate pairs. escapedLength's
// splitting depends on that.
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
                // Html shares this loop with Xml, so the apostrophe becomes a reference only for
                // Xml and is written as it is for Html.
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
        // Every code point, ASCII included, goes through putReference. A surrogate pair is joined
        // into one code point first, and a lone surrogate goes as its own unit value.
        for (std::size_t k = 0; k < text.size(); ++k) {
            std::uint32_t code = text[k];
            if (detail::isPairAt(text, k)) {
                code = detail::codePointOf(text[k], text[k + 1]);
                ++k;
            }
            char reference[detail::kLongestReference];
            const char* end = detail::putReference(reference, code);
            // The reference is built from narrow chars, and appending the range widens each one
            // into a char16_t of `out`.
            out.append(static_cast<const char*>(reference), end);
        }
        return;
    case TextEscape::MiniMessage:
        // A backslash or '<' gets a backslash before it, so "a<b" becomes "a\<b".
        for (const char16_t c : text) {
            if (c == u'\\' || c == u'<')
                out += u'\\';
            out += c;
        }
        return;
    case TextEscape::ControlPictures:
        // Every unit stays one unit, which escapedLength relies on. For example, 0x0A becomes
        // 0x240A. Tab is written as it is.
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
                // The digits are taken from the top nibble down, so 0xE9 gives the nibbles 0, 0,
                // 14 and 9 in that order.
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
            // Only the one markup character is replaced: '<' for NoParse and '[' for GodotBbCode.
            // Every other unit, the closing bracket included, is written as it is.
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

std::size_t escapedLength(std::u16string_view text, TextEscape escape)
{
    // Both of these keep one output unit per input unit, so no escaping is needed to know the
    // length.
    if (escape == TextEscape::None || escape == TextEscape::ControlPictures)
        return text.size(); // one symbol for one control character
    // Escaping into one reused buffer a piece at a time bounds the memory by one piece's output,
    // not by the whole text's.
    constexpr std::size_t kPiece = 4096;
    std::u16string escaped;
    std::size_t length = 0;
    while (!text.empty()) {
        std::size_t piece = std::min(kPiece, text.size());
        // A piece that would end on the first half of a pair is shortened by one. For example,
        // with a pair at 4095 and 4096 the first piece is 4095 units and the pair opens the next,
        // so CharacterReferences still writes it as one reference.
        if (piece < text.size() && detail::isPairAt(text, piece - 1))
            --piece; // a surrogate pair stays whole
        escaped.clear();
        appendEscaped(escaped, text.substr(0, piece), escape);
        length += escaped.size();
        text.remove_prefix(piece);
    }
    return length;
}

} // namespace writing

bool holdsControlCharacters(const std::vector<std::u16string_view>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](std::u16string_view line) {
        // True as soon as any line holds a C0 control other than tab, DEL or a C1 control.
        return std::any_of(line.begin(), line.end(), isControlCharacter);
    });
}

} // namespace rainquill
