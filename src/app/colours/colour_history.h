#pragma once

#include "swatch/colour.h"
#include "swatch/renderers.h"

#include <cstddef>
#include <vector>

namespace rainquill {

// The colour set as a user changes it: the six slot colours, the background and the style.
struct ColourState
{
    SlotColours colours{};
    Colour background = 0;
    int style = 0;

    bool operator==(const ColourState& other) const
    {
        return colours == other.colours && background == other.background &&
               style == other.style;
    }
    bool operator!=(const ColourState& other) const { return !(*this == other); }
};

// The colour sets before each change, newest last, for taking changes back one by one.
class ColourHistory
{
public:
    // Keeps `before` when the change made something different of it; the oldest goes beyond
    // kLimit.
    void recordChange(const ColourState& before, const ColourState& after);
    bool canUndo() const { return !m_before.empty(); }
    // The set before the last change, which it forgets. Precondition: canUndo().
    ColourState takeLast();

    static constexpr std::size_t kLimit = 100;

private:
    std::vector<ColourState> m_before;
};

} // namespace rainquill
