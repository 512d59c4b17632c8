#pragma once

#include "swatch/renderers.h"

#include <vector>

namespace rainquill {

// The slots (1 to 6) a style uses, in slot order, from the style catalogue; none for kNoStyle.
// Precondition: -1 <= styleIndex <= 6 (std::out_of_range otherwise).
std::vector<int> usedSlots(int styleIndex);

// The slot colours with the style's gradient turned round; slots the style does not use keep
// their colours. Slots stand in a grid of three columns and two rows, as on the swatch: a style
// whose slots pair up left with right swaps each pair (0: 1 <-> 3; 4: 1 <-> 3; 5: 1 <-> 3 and
// 4 <-> 6; 6: 1 <-> 3 and 4 <-> 6), so the colours run the other way along every line; the others
// run down or along a diagonal and swap their two ends (1: 1 <-> 4; 2: 1 <-> 6; 3: 3 <-> 4).
// Turning round twice gives the colours back. kNoStyle changes nothing.
// Precondition: -1 <= styleIndex <= 6 (std::out_of_range otherwise).
SlotColours reversedStyleColours(int styleIndex, const SlotColours& slots);

// The slots the style uses, in order, set to the given colours; the first colour goes to the
// style's first slot and so on. Used slots past the colours given, and unused slots, keep theirs.
// Precondition: -1 <= styleIndex <= 6 (std::out_of_range otherwise) and no more colours than the
// style uses (std::invalid_argument otherwise).
SlotColours fillStyleSlots(int styleIndex, const std::vector<Colour>& colours,
                           const SlotColours& slots = {});

} // namespace rainquill
