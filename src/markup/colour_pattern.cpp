/*
 * Turns a pattern text into a list of pieces (literal text and colour fields) and writes those
 * pieces for one colour at a time. parseFields scans the text once, gathering literal characters
 * until it reaches a placeholder, and throws Error at the first bad brace or name. parse and
 * parseWithDigits differ only in which placeholders parseFields accepts. appendTo walks the pieces
 * in order, so a pattern is parsed once and can then be appended for any number of colours.
 */
#include "markup/colour_pattern.h"

#include "markup/character_references.h"
#include "markup/named_colours.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rainquill {

namespace {

// Writes the high nibble's digit, then the low one's: 60 (0x3C) with upper-case digits gives "3C".
void appendHexPair(std::u16string& out, int channel, const char* digits)
{
    out += static_cast<char16_t>(digits[channel >> 4]);
    out += static_cast<char16_t>(digits[channel & 0xF]);
}

// Digits are produced lowest first and appended in reverse. The do-while still writes "0" for
// zero, and ten slots hold any 32-bit value (4294967295 has ten digits).
void appendDecimal(std::u16string& out, std::uint32_t value)
{
    char16_t digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += digits[--count];
}

} // namespace

ColourPattern::Error::Error(Kind kind, std::u16string placeholder)
    : std::invalid_argument("ColourPattern: bad placeholder"), m_kind(kind),
      m_placeholder(std::move(placeholder))
{}

ColourPattern ColourPattern::parse(std::u16string_view text, bool coloursAllowed)
{
    return parseFields(text, coloursAllowed, false);
}

ColourPattern ColourPattern::parseWithDigits(std::u16string_view text)
{
    return parseFields(text, true, true);
}

ColourPattern ColourPattern::parseFields(std::u16string_view pattern, bool coloursAllowed,
                                         bool digitsAllowed)
{
    struct Placeholder
    {
        std::u16string_view name;
        Field field;
        int digit;
        bool isDigit;
    };
    // isDigit marks the entries only parseWithDigits accepts, {named} included. digit is the index
    // 0-5 over red, green and blue's high and low digits.
    static const std::array<Placeholder, 12> kPlaceholders{{
        {u"{hex}", Field::HexLower, 0, false},
        {u"{HEX}", Field::HexUpper, 0, false},
        {u"{r}", Field::Red, 0, false},
        {u"{g}", Field::Green, 0, false},
        {u"{b}", Field::Blue, 0, false},
        {u"{R1}", Field::Digit, 0, true},
        {u"{R2}", Field::Digit, 1, true},
        {u"{G1}", Field::Digit, 2, true},
        {u"{G2}", Field::Digit, 3, true},
        {u"{B1}", Field::Digit, 4, true},
        {u"{B2}", Field::Digit, 5, true},
        {u"{named}", Field::NamedCode, 0, true},
    }};

    ColourPattern result;
    std::u16string literal;
    // Flushes the gathered text as one Text piece, so runs of literal characters and escaped
    // braces become a single piece. Empty text adds nothing.
    const auto endLiteral = [&] {
        if (!literal.empty())
            result.m_pieces.push_back({Field::Text, literal});
        literal.clear();
    };
    std::size_t k = 0;
    while (k < pattern.size()) {
        const char16_t c = pattern[k];
        // A brace followed by the same brace is an escape: the else branch keeps one brace and
        // skips both.
        const bool doubled = k + 1 < pattern.size() && pattern[k + 1] == c;
        if (c == u'{' && !doubled) {
            // The first } after the { closes it, so "{a{b}" yields the name "{a{b}", which no
            // entry matches.
            const std::size_t end = pattern.find(u'}', k);
            if (end == std::u16string_view::npos)
                throw Error(Error::Kind::UnclosedPlaceholder, std::u16string(pattern.substr(k)));
            const std::u16string_view name = pattern.substr(k, end - k + 1);
            const auto known =
                std::find_if(kPlaceholders.begin(), kPlaceholders.end(), [&](const auto& p) {
                    // When digits are not allowed, a digit placeholder is reported as unknown
                    // rather than as NoColour.
                    return p.name == name && (digitsAllowed || !p.isDigit);
                });
            if (known == kPlaceholders.end())
                throw Error(Error::Kind::UnknownPlaceholder, std::u16string(name));
            // Tested only after the name is known, so an unknown name wins over NoColour.
            if (!coloursAllowed)
                throw Error(Error::Kind::NoColour, std::u16string(name));
            endLiteral();
            result.m_pieces.push_back({known->field, {}, known->digit});
            k = end + 1;
        } else if (c == u'}' && !doubled) {
            throw Error(Error::Kind::SingleBrace, u"}");
        } else {
            literal += c;
            k += (c == u'{' || c == u'}') ? 2 : 1;
        }
    }
    endLiteral();
    return result;
}

bool ColourPattern::lengthDependsOnColour() const
{
    // Only the decimal fields vary with the colour: 5 writes one digit, 255 writes three.
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const Piece& piece) {
        return piece.field == Field::Red || piece.field == Field::Green ||
               piece.field == Field::Blue;
    });
}

void ColourPattern::appendTo(std::u16string& out, Colour colour) const
{
    static const char kLower[] = "0123456789abcdef";
    const char* const kUpper = detail::kHexDigits;
    for (const Piece& piece : m_pieces) {
        switch (piece.field) {
        case Field::Text:
            out += piece.text;
            break;
        case Field::HexLower:
        case Field::HexUpper: {
            const char* digits = piece.field == Field::HexLower ? kLower : kUpper;
            appendHexPair(out, redOf(colour), digits);
            appendHexPair(out, greenOf(colour), digits);
            appendHexPair(out, blueOf(colour), digits);
            break;
        }
        case Field::Red:
            appendDecimal(out, static_cast<std::uint32_t>(redOf(colour)));
            break;
        case Field::Green:
            appendDecimal(out, static_cast<std::uint32_t>(greenOf(colour)));
            break;
        case Field::Blue:
            appendDecimal(out, static_cast<std::uint32_t>(blueOf(colour)));
            break;
        case Field::Digit: {
            const int channels[3] = {redOf(colour), greenOf(colour), blueOf(colour)};
            // digit / 2 picks the channel and an even digit takes the high nibble: {G2} (3) writes
            // green's low digit.
            const int channel = channels[piece.digit / 2];
            out +=
                static_cast<char16_t>(kUpper[piece.digit % 2 == 0 ? channel >> 4 : channel & 0xF]);
            break;
        }
        case Field::NamedCode:
            out += nearestNamedColour(colour).code;
            break;
        }
    }
}

std::u16string ColourPattern::text() const
{
    std::u16string result;
    // Any colour would do for a pattern without colour fields; with fields, black's values are
    // written.
    appendTo(result, kBlack);
    return result;
}

} // namespace rainquill
