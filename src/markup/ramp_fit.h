#pragma once

#include "swatch/colour.h"
#include "swatch/ramp.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rainquill {

// A stop of a fitted ramp: a colour at a place along the swatch, in whole percent 0-100. A fitted
// ramp is evaluated by rampColourAtSwatch (swatch/ramp.h), the rule every conversion paints by.
using FittedStop = PinnedStop;

// A character's colour and the swatch column it takes it from.
struct RampSample
{
    int column;
    Colour colour;
};

// The samples of lines coloured code unit by code unit (none: uncoloured): each coloured grapheme
// cluster's colour at the column its first code unit takes in the swatch, as characters sample
// the swatch along their line. Blank lines take no colour and give none.
std::vector<RampSample> rampSamples(const std::vector<std::u16string>& lines,
                                    const std::vector<std::vector<std::optional<Colour>>>& colours);

constexpr int kRampFitTolerance = 3; // units per channel
constexpr std::size_t kMostRampStops = 16;

struct RampFit
{
    std::vector<FittedStop> stops; // at least two
    int largestError = 0;        // the largest difference in any channel of any sample
    bool withinTolerance() const { return largestError <= kRampFitTolerance; }
};

// The ramp of the fewest stops (at most kMostRampStops) that gives every sample's colour within
// kRampFitTolerance in every channel when painted with `mixing`; when none does, the best found,
// with its largest error.
// Precondition: samples not empty, columns 0 to kSwatchSide - 1 (std::invalid_argument otherwise).
RampFit fitRamp(const std::vector<RampSample>& samples, Mixing mixing = Mixing::Standard);

// A ramp as the --ramp option writes it: RRGGBB for every stop, "@P" after each when the stops are
// not just the two ends.
std::string fittedRampText(const std::vector<FittedStop>& stops);

} // namespace rainquill
