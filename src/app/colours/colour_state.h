#pragma once

#include "swatch/colour.h"
#include "swatch/mix.h"
#include "swatch/ramp.h"
#include "swatch/renderers.h"

namespace rainquill {

// The colour set as a user changes it: the six slot colours, the background, the style, the
// mixing of the gradient and the colour ramp.
struct ColourState
{
    SlotColours colours{};
    Colour background = 0;
    int style = 0;
    Mixing mixing = Mixing::Standard;
    ColourRamp ramp;

    bool operator==(const ColourState& other) const
    {
        return colours == other.colours && background == other.background &&
               style == other.style && mixing == other.mixing && ramp == other.ramp;
    }
    bool operator!=(const ColourState& other) const { return !(*this == other); }
};

} // namespace rainquill
