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
    NoColourCodes, // the text holds no colour code of the format: not gradient text
};

// Gradient text read back: its lines, each character's colour and formatting.
struct DecodedText
{
    std::vector<DecodedLine> lines;
    std::string format; // the name of the output target it was read as
    DecodeStatus status = DecodeStatus::Complete;
    std::string problem;       // for Stopped: what was wrong there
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

// Reads gradient text. With `format` empty the format is found by itself: every family of
// readers reads the text, and of those that find colour codes the one that leaves the least of it
// as text (unread or not markup to it) wins. Reads in time
// linear in the text's length, with memory linear in it; tags nest without recursion, and only
// the innermost 256 open tags are remembered. Throws std::invalid_argument for a format that
// canDecode refuses.
DecodedText decodeText(std::u16string_view text, std::string_view format = {});

} // namespace rainquill
