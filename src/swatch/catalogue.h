#pragma once

#include "swatch/renderers.h"

#include <array>
#include <cstdint>

namespace rainquill {

using Renderer = void (*)(Raster&, const SlotColours&);
using MixingRenderer = void (*)(Raster&, const SlotColours&, Mixing);

struct StyleEntry
{
    const char* caption;   // as the style list shows it, UTF-8
    int colourCount;       // number of slots used
    std::uint8_t slotMask; // bit n - 1 set when slot n is used (its button enabled)
    Renderer renderer;     // with Mixing::Standard
    MixingRenderer paint;  // the same renderer, mixing the given way

    bool usesSlot(int slot) const
    {
        return slot >= 1 && slot <= 6 && (slotMask >> (slot - 1)) & 1u;
    }
};

constexpr int kStyleCount = 7;
constexpr int kNoStyle = -1;
// The colour ramp (swatch/ramp.h), which the style list shows after the seven. Its lines are
// coloured per character, like every style but kPerLineStyle.
constexpr int kRampStyle = kStyleCount;
// The style whose lines are coloured whole; every other index is coloured per character.
constexpr int kPerLineStyle = 1;

// The seven styles in list order.
const std::array<StyleEntry, kStyleCount>& StyleCatalogue();

// The colour ramp's caption in the style list, UTF-8, translated in the context "StyleCatalogue"
// like the seven.
const char* RampStyleCaption();

} // namespace rainquill
