#pragma once

#include "markup/sampling.h"

#include <cstdint>
#include <string>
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

// One colour run of a line, in code units: [begin, begin + length).
struct ColourRun
{
    std::size_t begin;
    std::size_t length;
    Colour colour;
};

// The runs of one line as convert() colours it (without the joins across lines, which belong to
// the markup). A blank line has no runs; no run starts or ends inside a grapheme cluster.
std::vector<ColourRun> lineRuns(const std::u16string& line, std::int64_t lineIndex,
                                int styleIndex, const Sampler& sampler);

} // namespace rainquill
