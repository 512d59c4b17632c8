// Reads any bytes as gradient text, in a format found by itself or forced by the first byte, and
// writes what it read back in every target. Aborts when a decoding breaks its promises.

#include "markup/decode.h"
#include "markup/lines.h"
#include "markup/output_targets.h"
#include "markup/target_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace rainquill;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Markup is ASCII, and '§' is 0xA7 in Latin-1: one byte a code unit reaches all of it;
    // 0xFF takes the next two bytes as one unit, for surrogates and the rest of Unicode.
    const std::vector<std::string_view> formats = decodableFormats();
    const std::size_t choice = data[0] % (formats.size() + 1);
    std::u16string text;
    for (std::size_t k = 1; k < size; ++k) {
        if (data[k] == 0xFF && k + 2 < size) {
            text += static_cast<char16_t>(data[k + 1] << 8 | data[k + 2]);
            k += 2;
        } else {
            text += static_cast<char16_t>(data[k]);
        }
    }
    const DecodedText decoded =
        decodeText(text, choice < formats.size() ? formats[choice] : std::string_view());

    std::size_t units = 0;
    std::size_t shownUnits = 0; // of the lines that are not blank, which every target writes
    for (const DecodedLine& line : decoded.lines) {
        std::u16string lineText;
        for (const DecodedRun& run : line) {
            require(!run.text.empty());
            require(run.colour.value_or(0) <= 0xFFFFFF);
            require(run.formatting <= kAllFormatting);
            lineText += run.text;
        }
        units += lineText.size();
        if (!isBlankLine(lineText))
            shownUnits += lineText.size();
    }
    require(units <= text.size());
    require((decoded.status == DecodeStatus::NoColourCodes) == (decoded.colourCodes == 0));
    if (decoded.status == DecodeStatus::Stopped)
        require(decoded.stoppedAt <= text.size() && !decoded.problem.empty());

    const std::vector<std::u16string> lines = decoded.plainLines();
    const std::vector<std::u16string_view> views(lines.begin(), lines.end());
    const auto colours = decoded.colours();
    for (const OutputTarget& target : outputTargets()) {
        if (target.id == TargetId::Template)
            continue;
        TargetOptions options;
        options.formatting = decoded.formattingShared() & ~unwritableFormatting(target, kAllFormatting);
        std::size_t written = 0;
        writeColouredLines(views, colours, target, options,
                           [&written](std::u16string_view piece) { written += piece.size(); });
        require(written >= shownUnits);
    }
    return 0;
}
