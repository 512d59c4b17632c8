#pragma once

#include "markup/colour_pattern.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a caption of the engine's tables for translation without Qt: it stands for the text
// itself, and lupdate reads it as QT_TRANSLATE_NOOP (the update_translations target names it), so
// the window translates the caption with QCoreApplication::translate(context, caption).
#define RAINQUILL_TRANSLATE_NOOP(context, text) text

namespace rainquill {

// The translation context of the captions below.
constexpr const char* kTargetCaptionContext = "rainquill::OutputTargets";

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
    PreviewBodyInPage,
    Ansi,
    MinecraftHex,
    MinecraftSection,
    MinecraftAmpersand,
    MiniMessage,
    Terraria,
    MinecraftJson,
    MinecraftMotd,
    MinecraftLegacy,
    MinecraftLegacySection,
    Cmi,
    Unity,
    Roblox,
    Godot,
};

// Where a target's output is pasted, for listing the targets in groups.
enum class TargetFamily { Forum, Web, GameChat, Terminal, Data };
constexpr std::size_t kTargetFamilyCount = 5;

struct TargetFamilyInfo
{
    TargetFamily family;
    std::string_view name; // as the converter's listing names it: "game chat"
    const char* caption;   // for the window, in kTargetCaptionContext
};
// Every family, in the order the lists show them.
const std::array<TargetFamilyInfo, kTargetFamilyCount>& targetFamilies();
const TargetFamilyInfo& targetFamily(TargetFamily family);

// How the characters of a run are written.
enum class TextEscape {
    None,                // as they are
    Html,                // &, <, > and " as HTML entities
    CharacterReferences, // every character as a decimal reference, &#97;
    MiniMessage,         // \ as \\ and < as \<
    Json,                // as the text of a JSON string
    ControlPictures,     // control characters (C0 but tab, DEL, C1) as the symbols of U+2400-
    Properties,          // a Java properties value: \ as \\, all but printable ASCII as \uXXXX,
                         // and a space that starts the value as \u0020 (Java drops it)
    NoParse,             // < as <noparse><</noparse> (Unity and TextMeshPro rich text)
    Xml,                 // &, <, >, " and ' as XML entities
    GodotBbCode,         // [ as [lb]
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

// A code that the target's reader finds in text: the code character followed by one of
// `letters`, or by `hexPrefix` and six hexadecimal digits. Where the text holds one inside a run,
// the run's colour code is written again between the code character and what follows, so that
// the reader takes the code character as text.
struct LiveCode
{
    char16_t codeChar = 0; // 0: none
    std::u16string_view letters;
    std::u16string_view hexPrefix; // empty: no hexadecimal form
};
constexpr std::size_t kLiveCodeCount = 2;

// One way of writing coloured text: a row of the table of output targets.
struct OutputTarget
{
    TargetId id;
    std::string_view name; // as the converter's --format names it
    TargetFamily family;
    std::string_view example; // the output for "ab", red to blue; UTF-8, one line
    const char* caption;      // for the window, in kTargetCaptionContext
    bool inWindow;            // offered by the window's "更多格式" tab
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
    std::array<LiveCode, kLiveCodeCount> liveCodes;
    // Ends every colour and formatting: where a live code starts in text without a colour, it is
    // written between the code character and what follows (a run writes its own colour there).
    std::u16string reset;
    // Only the 16 named colours of Minecraft's legacy codes: each run takes the one nearest to
    // its colour in OKLab, and neighbouring runs of one named colour are one.
    bool namedColours;
    std::u16string openTail; // after the formatting codes that follow an open
    // Around a stretch without a colour (white space before a line's first run); without them it
    // is written bare.
    std::u16string plainOpen;
    std::u16string plainClose;
    std::u16string documentStart; // before the first line
    std::u16string documentEnd;   // after the last line, before its line break
    // When set, the output is one line: lines are joined by this text, and the only line break
    // is the last one.
    std::u16string lineJoin;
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

// The user's patterns for the template target.
struct TemplatePatterns
{
    std::optional<std::u16string_view> open; // none: not given, which the template needs
    std::u16string_view close;
    std::u16string_view lineEnd;
};

// Why the template's patterns cannot be written: a pattern missing or refused, and the refusal.
struct TemplateProblem
{
    enum class Field { Open, Close, LineEnd };
    Field field = Field::Open;
    std::optional<ColourPattern::Error> error; // none: the open pattern is missing
};

// A target as the converter and the window choose it: by name, the template with its patterns.
struct ResolvedTarget
{
    std::optional<OutputTarget> target; // none: an unknown name, or a problem
    std::optional<TemplateProblem> problem;
};
ResolvedTarget resolveTarget(std::string_view name, const TemplatePatterns& patterns = {});

} // namespace rainquill
