#pragma once

#include "markup/colour_pattern.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// The formatting codes a target may write, as bits of a set.
enum Formatting : unsigned {
    kBold = 1u << 0,
    kItalic = 1u << 1,
    kUnderline = 1u << 2,
    kStrike = 1u << 3,
};
constexpr std::size_t kFormattingCount = 4;
constexpr unsigned kAllFormatting = (1u << kFormattingCount) - 1;

enum class TargetId {
    BbCode,
    BbCodeHash,
    Html,
    Span,
    Template,
    Json,
    PreviewBody,
    Ansi,
    MinecraftHex,
    MinecraftSection,
    MinecraftAmpersand,
    MiniMessage,
    Terraria,
};

// How the characters of a run are written.
enum class TextEscape {
    None,                // as they are
    Html,                // &, <, > and " as HTML entities
    CharacterReferences, // every character as a decimal reference, &#97;
    MiniMessage,         // \ as \\ and < as \<
    Json,                // as the text of a JSON string
};

// Where the codes of --bold and the others go.
enum class FormattingPlace {
    Nowhere,          // the target has no way to write them
    AfterEveryColour, // after every colour code, which resets formatting
    LineStart,        // once at the start of every line with a run
    AroundLine,       // opened before and closed after every line with a run
};

enum class TargetShape {
    Runs,         // each run between its open and close patterns
    JsonDocument, // {"lines":[[{"color":"#RRGGBB","text":"..."},...],...]}
};

// One way of writing coloured text: a row of the table of output targets.
struct OutputTarget
{
    TargetId id;
    std::string_view name; // as the converter's --format names it
    TargetShape shape;
    ColourPattern open;
    ColourPattern close;    // given the colour its run was opened with
    std::u16string lineEnd; // before every line break
    // A target whose colour does not carry over a line break (no closing code: a new chat line
    // starts uncoloured) writes each line's runs whole; the others continue a run across a
    // line break while the next line starts in the colour the line ends in.
    bool restateAtLineStart;
    TextEscape escape;
    // Terraria ends a tag at its first ']' and reads a backslash before a bracket as an escape:
    // a ']' is written uncoloured between two tags, and a backslash takes the colour of the
    // character after it (uncoloured before a ']' or at the line's end).
    bool bracketsOutsideTags;
    FormattingPlace formattingPlace;
    // For bold, italic, underline and strike, in the order of the Formatting bits; closings for
    // AroundLine, written in the reverse order.
    std::array<std::u16string, kFormattingCount> formattingOpen;
    std::array<std::u16string, kFormattingCount> formattingClose;
    bool blankLinesAsTheyStand; // else a blank line is written as its line end alone
    bool lfOnly;                // lines always end in LF
};

// Every target, in the order the converter lists them. The template target's patterns are
// empty here; templateTarget() fills them.
const std::vector<OutputTarget>& outputTargets();
const OutputTarget& outputTarget(TargetId id);
// nullptr for a name no target has.
const OutputTarget* findOutputTarget(std::string_view name);

// The template target with the user's patterns: open and close may hold colour placeholders,
// the line end only literal text.
OutputTarget templateTarget(ColourPattern open, ColourPattern close, std::u16string lineEnd);

// The formatting bits of `formatting` that the target has no way to write.
unsigned unwritableFormatting(const OutputTarget& target, unsigned formatting);

} // namespace rainquill
