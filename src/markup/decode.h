#pragma once

#include "swatch/colour.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// A stretch of a decoded line in one colour (or none) and one set of formatting bits.
struct DecodedRun
{
    std::u16string text;
    std::optional<Colour> colour; // none: uncoloured
    unsigned formatting = 0;      // bits of Formatting (output_targets.h)
};
using DecodedLine = std::vector<DecodedRun>;

enum class DecodeStatus {
    Complete,
    Stopped,       // malformed or truncated markup: decoded up to `stoppedAt`
    // Not gradient text: the text holds no colour code of the format, or what looks like one
    // colours too little of it (see decodeText).
    NoColourCodes,
};

// Gradient text read back: its lines, each character's colour and formatting.
struct DecodedText
{
    std::vector<DecodedLine> lines;
    std::string format; // the name of the output target it was read as
    DecodeStatus status = DecodeStatus::Complete;
    std::string problem;       // for Stopped: what was wrong there; for NoColourCodes: why
    std::size_t stoppedAt = 0; // for Stopped: the offset in the input, in UTF-16 code units
    std::size_t stoppedLine = 0;   // the same place, 1-based
    std::size_t stoppedColumn = 0; // in code units, 1-based
    std::size_t colourCodes = 0;   // how many colour codes were read

    // The plain text of every line.
    std::vector<std::u16string> plainLines() const;
    // The colour of every code unit of every line; none where uncoloured.
    std::vector<std::vector<std::optional<Colour>>> colours() const;
    // The formatting bits of any run, and those every run shares (runs of white space aside,
    // which show none).
    unsigned formattingUsed() const;
    unsigned formattingShared() const;
};

// The formats decodeText reads, by the names of the output targets that write them, in the
// order that finding the format by itself prefers them when two read a text equally well.
std::vector<std::string_view> decodableFormats();
bool canDecode(std::string_view format);

// Why a text with colour codes is still not gradient text.
constexpr std::string_view kTooLittleColoured =
    "what look like colour codes colour too little of it";

// Reads gradient text. With `format` empty the format is found by itself: every family of
// readers reads the text, and of those that find colour codes the one that leaves the least of it
// as text (unread or not markup to it) wins.
// A text is gradient text only when its codes colour some of its letters (characters other than
// white space) and, where every code it holds is one that ordinary text holds by chance ("&c"
// in "R&D", "2>&1", "&amp;"), those codes stand where a writer puts them (at a line's start,
// after white space or another code, or inside coloured text; before what they colour, not as
// part of an HTML reference) with at most one in five out of place, and there are two of them
// or they colour at least half of its letters. Otherwise the status is NoColourCodes.
// Reads in time
// linear in the text's length, with memory linear in it; tags nest without recursion, and only
// the innermost 256 open tags are remembered. Throws std::invalid_argument for a format that
// canDecode refuses.
DecodedText decodeText(std::u16string_view text, std::string_view format = {});

} // namespace rainquill
