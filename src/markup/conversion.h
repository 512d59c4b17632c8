#pragma once

#include "markup/line_runs.h"
#include "markup/sampling.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// The four texts of one conversion. Every line of every text ends in CR LF.
struct ConversionResult
{
    std::u16string bbCode;     // [color=RRGGBB]...[/color]
    std::u16string bbCodeHash; // [color=#RRGGBB]...[/color]
    std::u16string htmlTag;    // <font color=#RRGGBB>...</font>, each line ending in <br>
    std::string previewBody;   // as htmlTag, every character a decimal reference: pure ASCII
    std::int64_t longestLineLength = 0; // in UTF-16 code units
};

// The conversion pass: samples every character of every non-blank line from the swatch and
// writes colour runs into the four texts, in one linear pass. A run continues while adjacent
// characters sample the same colour, and continues across a line break when the previous line's
// last character and this line's first sample the same colour (never across a blank line).
// Style index kPerLineStyle colours each line whole with its left-edge colour; every other index,
// -1 included, colours per character.
// A grapheme cluster (what a reader sees as one character: a letter with its accents, a flag, an
// emoji with its modifiers) is never split: it is written whole in the colour of its first code
// unit's column. Columns still count UTF-16 code units.
ConversionResult convert(const std::vector<std::u16string>& lines, int styleIndex,
                         const Raster& swatch);

// As convert(), into the strings of `result`, whose memory is used again: a caller that converts
// again and again with one result pays for growing its texts only when they grow.
void convertInto(const std::vector<std::u16string>& lines, int styleIndex, const Raster& swatch,
                 ConversionResult& result);

// The texts of a conversion, as bits of a set.
enum MarkupText : unsigned {
    kBbCodeText = 1u << 0,
    kBbCodeHashText = 1u << 1,
    kHtmlTagText = 1u << 2,
    kPreviewBodyText = 1u << 3,
    kAllMarkupTexts = (1u << 4) - 1,
};

// As convert(), writing only the texts in `texts` (bits of MarkupText) into `result` and leaving
// its other texts as they are. Each text is measured first and then written once, into room of
// its size. Sets result.longestLineLength.
void convertTexts(const std::vector<std::u16string>& lines, int styleIndex, const Raster& swatch,
                  unsigned texts, ConversionResult& result);

// Takes the texts of a conversion piece by piece, in order, while they are written. Concatenated,
// the pieces of a text are the text convert() returns. A piece is at most a few hundred kilobytes
// (more only for a single grapheme cluster of that size) and never ends between the CR and the LF
// of a line end or between the two halves of a surrogate pair.
class ConversionSink
{
public:
    virtual ~ConversionSink() = default;
    // text is kBbCodeText, kBbCodeHashText or kHtmlTagText.
    virtual void writeMarkup(MarkupText text, std::u16string_view piece) = 0;
    virtual void writePreviewBody(std::string_view piece) = 0;
};

// The conversion pass writing only the texts in `texts` (bits of MarkupText), handed to the sink
// as they are written instead of held whole. Returns the longest line's length, in UTF-16 code
// units.
std::int64_t writeConversion(const std::vector<std::u16string>& lines, int styleIndex,
                             const Raster& swatch, unsigned texts, ConversionSink& sink);
// The same over lines held elsewhere (views into one text, say), which must outlive the call.
std::int64_t writeConversion(const std::vector<std::u16string_view>& lines, int styleIndex,
                             const Raster& swatch, unsigned texts, ConversionSink& sink);

} // namespace rainquill
