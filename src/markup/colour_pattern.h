#pragma once

#include "swatch/colour.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// Text written for every colour run: literal text and the placeholders {hex} (rrggbb), {HEX}
// (RRGGBB), {r}, {g} and {b} (0-255); {{ and }} stand for the braces themselves.
class ColourPattern
{
public:
    // Why a pattern's text was refused, and the part of it that was.
    class Error : public std::invalid_argument
    {
    public:
        enum class Kind {
            UnclosedPlaceholder, // a { without its }; the placeholder is the rest of the text
            UnknownPlaceholder,
            NoColour,    // a colour placeholder where no colour may stand
            SingleBrace, // a } that is neither doubled nor closing a placeholder
        };
        Error(Kind kind, std::u16string placeholder);
        Kind kind() const { return m_kind; }
        const std::u16string& placeholder() const { return m_placeholder; }

    private:
        Kind m_kind;
        std::u16string m_placeholder;
    };

    ColourPattern() = default;

    // Throws Error for the first bad placeholder: an unknown {...}, an unclosed {, a single },
    // or any colour placeholder when colours are not allowed.
    static ColourPattern parse(std::u16string_view text, bool coloursAllowed = true);
    // The same, also knowing {R1} {R2} {G1} {G2} {B1} {B2}, each one upper-case hexadecimal
    // digit of the colour, which the targets written digit by digit need, and {named}, the code
    // of the nearest of Minecraft's 16 named colours (0-9, a-f). Users' templates keep the
    // placeholders above.
    static ColourPattern parseWithDigits(std::u16string_view text);

    void appendTo(std::u16string& out, Colour colour) const;
    // Whether what appendTo writes is longer for some colours than for others ({r} {g} {b}).
    bool lengthDependsOnColour() const;
    // What a pattern without colour placeholders stands for.
    std::u16string text() const;

private:
    enum class Field { Text, HexLower, HexUpper, Red, Green, Blue, Digit, NamedCode };
    struct Piece
    {
        Field field;
        std::u16string text; // for Field::Text
        int digit = 0;       // for Field::Digit: 0 to 5, red's high digit first
    };
    static ColourPattern parseFields(std::u16string_view text, bool coloursAllowed,
                                     bool digitsAllowed);
    std::vector<Piece> m_pieces;
};

} // namespace rainquill
