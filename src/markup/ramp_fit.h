#pragma once

#include "swatch/colour.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rainquill {

// A stop of a colour ramp: a colour at a place along the swatch, in whole percent 0-100.
struct FittedStop
{
    Colour colour;
    int position;

    bool operator==(const FittedStop& other) const
    {
        return colour == other.colour && position == other.position;
    }
};

// The colour of swatch column `column` (0 to kSwatchSide - 1) under a ramp of `count` >= 1 stops
// with positions that never decrease: t = column / (kSwatchSide - 1); before the first stop its
// colour, after the last stop its colour, and between two neighbouring stops each channel
// a + (b - a) * u rounded to nearest, u the place of t between them. Everything the fitting below
// knows of ramps goes through this one function.
Colour fittedRampColourAt(const FittedStop* stops, std::size_t count, int column);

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
// kRampFitTolerance in every channel; when none does, the best found, with its largest error.
// Precondition: samples not empty, columns 0 to kSwatchSide - 1 (std::invalid_argument otherwise).
RampFit fitRamp(const std::vector<RampSample>& samples);

// A ramp as the --ramp option writes it: RRGGBB for every stop, "@P" after each when the stops are
// not just the two ends.
std::string fittedRampText(const std::vector<FittedStop>& stops);

} // namespace rainquill
