#pragma once

#include "cli/coloured_lines.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill::cli {

// A pattern written for every colour run: literal text and the placeholders {hex} (rrggbb),
// {HEX} (RRGGBB), {r}, {g} and {b} (0-255); {{ and }} stand for the braces themselves.
class ColourPattern
{
public:
    ColourPattern() = default;

    // Throws CliError (kExitUsage) naming the option and the first bad placeholder: an unknown
    // {...}, an unclosed {, a single }, or any colour placeholder when colours are not allowed.
    static ColourPattern parse(const QString& pattern, const QString& optionName,
                               bool coloursAllowed = true);
    // A pattern without colour placeholders, as the text it stands for.
    static std::u16string parseText(const QString& pattern, const QString& optionName);

    void appendTo(std::u16string& out, Colour colour) const;

private:
    enum class Field { Text, HexLower, HexUpper, Red, Green, Blue };
    struct Piece
    {
        Field field;
        std::u16string text; // for Field::Text
    };
    std::vector<Piece> m_pieces;
};

// How the characters of a run are written.
enum class TextEscape {
    None,                // as they are
    Html,                // &, <, > and " as HTML entities
    CharacterReferences, // every character as a decimal reference, &#97;
};

struct RunMarkup
{
    ColourPattern open;
    ColourPattern close;
    std::u16string lineEnd; // before every line break
    TextEscape escape = TextEscape::None;
};

// The markup of a format written from runs; also the formats that the conversion writes, for
// --no-join.
RunMarkup bbCodeMarkup();
RunMarkup bbCodeHashMarkup();
RunMarkup htmlMarkup();
RunMarkup previewBodyMarkup();
RunMarkup spanMarkup();

// Writes every line's runs, each between open and close, a blank line as the line end alone.
// With joinLines a run that continues across a line break stays open over it, as the conversion
// keeps it: the line end comes without a close, and the next line starts without an open.
// Hands the text to sink line by line, each line ending in lineBreak.
void writeRunMarkup(const ColouredLines& lines, const RunMarkup& markup, bool joinLines,
                    std::u16string_view lineBreak,
                    const std::function<void(std::u16string_view)>& sink);

} // namespace rainquill::cli
