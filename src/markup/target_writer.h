#pragma once

#include "markup/output_targets.h"
#include "swatch/raster.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

enum class LineBreak { CrLf, Lf };

// The choices a user makes beside the target.
struct TargetOptions
{
    unsigned formatting = 0; // bits of Formatting
    // White space takes no colour of its own (RunRules::plainSpaces).
    bool plainSpaces = false;
    // A run may continue across a line break, for the targets that do that at all. Targets that
    // write formatting around each line never do, so that their tags nest.
    bool joinLines = true;
    // The most UTF-16 code units the output may take; none: no limit.
    std::optional<std::size_t> maxLength;
    // The most UTF-16 code units every output line may take without its line break, as a chat
    // message; none: no limit.
    std::optional<std::size_t> maxLineLength;
    LineBreak lineBreak = LineBreak::CrLf; // the targets that always end lines in LF ignore it
};

// What the length budget needed.
struct TargetFit
{
    bool fits = true;
    // Colours change every `step` columns (RunRules::step): 1 without a budget, otherwise the
    // smallest step whose output fits.
    std::int64_t step = 1;
    // The output's length with that step, when measured (with a budget); when nothing fits, the
    // shortest length any step gives.
    std::size_t length = 0;
    // With a budget per line: the output line (from 0) longest at that step and its length. When
    // no step fits every line (linesFit false), the line whose shortest length at any step is the
    // longest, and that length; when only the whole budget cannot be met, length is as above.
    bool linesFit = true;
    std::size_t line = 0;
    std::size_t lineLength = 0;
};

// Takes the output piece by piece, in order; each piece is one or more whole lines, or for a
// target of one line (OutputTarget::lineJoin) the part of that line that an input line gives.
using TextSink = std::function<void(std::u16string_view)>;

// Writes the lines in the target's form, coloured from the swatch as convert() colours them,
// with colours changing every `step` columns. With no options and step 1, a target that the
// conversion pass also writes (bbcode, bbcode-hash, html, preview-body) gives the same text.
// Preconditions: the target can write options.formatting (unwritableFormatting), step >= 1
// (std::invalid_argument otherwise). options.maxLength is not looked at.
void writeTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                 const Raster& swatch, const OutputTarget& target, const TargetOptions& options,
                 std::int64_t step, const TextSink& sink);

// Writes lines whose every UTF-16 code unit has its colour given (none: uncoloured), as the
// target writes runs: each stretch of one colour is a run (a surrogate pair in the colour of its
// first unit), and a line ends the run it holds unless the target continues runs across line
// breaks. What the target cannot show stays as it would in writeTarget (a ']' in terraria is
// uncoloured, a backslash there takes the colour after it, a target of named colours takes the
// nearest named one, a live code of the target in a run has the run's colour code written again
// after its code character). Codes in uncoloured text stay text too: the target's reset (and the
// formatting again) follows a live code's code character, and a '[' that would open a terraria
// tag is written in a tag of its own, in the colour of the next coloured unit of its line (else
// the one before, else white). Targets without a closing code (the chat formats, ansi) show
// uncoloured text after a run in the run's colour. options.formatting is written as writeTarget
// writes it; plainSpaces, maxLength and maxLineLength are not looked at. Preconditions: a colour
// list for every line, as long as the line; the target can write the formatting
// (std::invalid_argument otherwise).
void writeColouredLines(const std::vector<std::u16string_view>& lines,
                        const std::vector<std::vector<std::optional<Colour>>>& colours,
                        const OutputTarget& target, const TargetOptions& options,
                        const TextSink& sink);

// The step writeTarget needs for the output to fit options.maxLength and options.maxLineLength:
// the smallest from 1 up that fits, or none fits even with one colour for each line. Measures
// without keeping the text. Without a budget: fits, step 1, length 0.
TargetFit fitTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                    const Raster& swatch, const OutputTarget& target, const TargetOptions& options);
// The same, calling `checkpoint` after every line it measures, at every step, so also inside a
// long line's search: a caller working on another thread stops a long search by throwing from it,
// which passes out of fitTarget.
TargetFit fitTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                    const Raster& swatch, const OutputTarget& target, const TargetOptions& options,
                    const std::function<void()>& checkpoint);

// Both at once, for a caller that wants the text whole.
struct TargetText
{
    std::u16string text; // empty when it cannot fit
    TargetFit fit;
};
TargetText convertToTarget(const std::vector<std::u16string_view>& lines, int styleIndex,
                           const Raster& swatch, const OutputTarget& target,
                           const TargetOptions& options);
TargetText convertToTarget(const std::vector<std::u16string>& lines, int styleIndex,
                           const Raster& swatch, const OutputTarget& target,
                           const TargetOptions& options);

// Whether the lines hold a character that TextEscape::ControlPictures writes as its symbol: a C0
// control but tab, DEL or a C1 control.
bool holdsControlCharacters(const std::vector<std::u16string_view>& lines);

} // namespace rainquill
