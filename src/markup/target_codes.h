#pragma once

// What a target's readers would take as a code in the text: live codes and Terraria's tag
// openers. Internal to the target writer.

#include "markup/output_targets.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace rainquill::writing {

// Whether the line holds one of the target's live codes with its code character at `position`.
bool liveCodeAt(const OutputTarget& target, std::u16string_view line, std::size_t position);

// Text without a colour where a target keeps brackets outside its tags: a '[' there that would
// open a tag is written in a tag of its own, in the colour of the next coloured unit of the line
// (else the one before it, a '[' coloured here included, else white), so that what follows it
// stays text. One pass from the end finds every unit's next colour, so a line of many such
// brackets costs as much as its length.
void colourBracketTagOpeners(std::u16string_view line, std::vector<std::optional<Colour>>& shown);

// Whether any line holds a live code of the target.
bool holdsLiveCodes(const OutputTarget& target, const std::vector<std::u16string_view>& lines);

} // namespace rainquill::writing
