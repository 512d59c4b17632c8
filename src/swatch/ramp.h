#pragma once

#include "swatch/mix.h"
#include "swatch/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rainquill {

// A colour ramp: any number of colours along a line (or down the lines), each at a place of its
// own. Painted into the swatch like the seven styles, so every conversion samples it unchanged.

constexpr int kMinRampStops = 2;
constexpr int kMaxRampStops = 16;
constexpr int kRampPositionMax = 100; // positions run from 0 to 100 percent
// A position is held in steps of 1/360360 of a percent: 360360 is the least number every count
// of gaps from 1 to 15 divides, so a stop spread evenly between two whole percents lies on a
// step, and pinning it there moves it nowhere. 100 percent, 36036000 steps, fits an int.
constexpr int kRampStepsPerPercent = 360360;
constexpr int kRampStepsMax = kRampPositionMax * kRampStepsPerPercent;

// A stop's place from 0 to 100 percent, exact to the step.
class RampPosition
{
public:
    // A whole percent; not explicit, so that a position written as an int reads as one.
    // Held within a percent of the range either side, so that checkRamp still finds a percent
    // far outside it out of range.
    constexpr RampPosition(int percent = 0)
        : m_steps(std::clamp(percent, -1, kRampPositionMax + 1) * kRampStepsPerPercent)
    {}
    static constexpr RampPosition fromSteps(int steps)
    {
        RampPosition position;
        position.m_steps = steps;
        return position;
    }
    constexpr int steps() const { return m_steps; }
    constexpr bool isWholePercent() const { return m_steps % kRampStepsPerPercent == 0; }
    constexpr double percent() const { return double(m_steps) / kRampStepsPerPercent; }

    friend constexpr bool operator==(RampPosition a, RampPosition b)
    {
        return a.m_steps == b.m_steps;
    }
    friend constexpr bool operator!=(RampPosition a, RampPosition b)
    {
        return a.m_steps != b.m_steps;
    }
    friend constexpr bool operator<(RampPosition a, RampPosition b)
    {
        return a.m_steps < b.m_steps;
    }
    friend constexpr bool operator>(RampPosition a, RampPosition b)
    {
        return a.m_steps > b.m_steps;
    }
    friend constexpr bool operator<=(RampPosition a, RampPosition b)
    {
        return a.m_steps <= b.m_steps;
    }
    friend constexpr bool operator>=(RampPosition a, RampPosition b)
    {
        return a.m_steps >= b.m_steps;
    }

private:
    int m_steps = 0;
};

struct RampStop
{
    Colour colour = kBlack;
    // From 0 to 100 percent. None: spread evenly between the neighbours that have one (the
    // first stop defaults to 0, the last to 100).
    std::optional<RampPosition> position;

    friend bool operator==(const RampStop& a, const RampStop& b)
    {
        return a.colour == b.colour && a.position == b.position;
    }
    friend bool operator!=(const RampStop& a, const RampStop& b) { return !(a == b); }
};

struct ColourRamp
{
    std::vector<RampStop> stops;
    bool down = false; // runs down the lines, top to bottom, instead of along them

    friend bool operator==(const ColourRamp& a, const ColourRamp& b)
    {
        return a.stops == b.stops && a.down == b.down;
    }
    friend bool operator!=(const ColourRamp& a, const ColourRamp& b) { return !(a == b); }
};

// What keeps a list of stops from being a ramp.
enum class RampFault {
    None,
    TooFewStops,        // fewer than 2
    TooManyStops,       // more than 16
    BadColour,          // (text only) not RRGGBB or #RRGGBB
    BadPosition,        // (text only) "@" without a number such as 25 or 12.5 after it
    PositionOutOfRange, // outside 0 to 100
    PositionDecreasing, // below the position of a stop before it
};

struct RampProblem
{
    RampFault fault = RampFault::None;
    int stop = -1;    // the stop at fault, from 0; -1 for the list as a whole
    std::string item; // that stop as the text had it (parseRamp only)

    explicit operator bool() const { return fault != RampFault::None; }
};

// The first thing that keeps the stops from being a ramp; fault None when they are one.
RampProblem checkRamp(const std::vector<RampStop>& stops);

// Each stop's place as an exact fraction: stop i lies at numerators[i] / denominator of the way
// along (0 to 1), with the positions not given spread evenly between their neighbours.
struct RampPlaces
{
    std::vector<std::int64_t> numerators;
    std::int64_t denominator = 1;
};
// Precondition: checkRamp finds nothing (std::invalid_argument otherwise).
RampPlaces rampPlaces(const std::vector<RampStop>& stops);
// The same in percent, for showing the stops (an evenly spread one may fall between whole ones).
std::vector<double> rampPercents(const std::vector<RampStop>& stops);

// The ramp's colour at t = numerator / denominator of the way along: before the first stop the
// first colour, from the last stop on the last; between two neighbouring stops a and b each
// channel is a + (b - a) * u rounded to nearest (halves up), u the exact place between them, or,
// with Oklab mixing, the two mixed in OKLab. Where two stops share a place the later one's
// colour starts there (a hard edge).
// Precondition: the stops are a ramp, denominator > 0, 0 <= numerator <= denominator,
// denominator <= 2^26 (std::invalid_argument otherwise).
Colour rampColourAt(const std::vector<RampStop>& stops, std::int64_t numerator,
                    std::int64_t denominator, Mixing mixing = Mixing::Standard);

// The ramp's colour at swatch column (or, for a ramp that runs down, row) 0 to 87: t = x / 87,
// so column 0 has the first stop's colour and column 87 the last stop's, exactly.
// Precondition: as rampColourAt, and 0 <= x < kSwatchSide (std::invalid_argument otherwise).
Colour rampColourAtSwatch(const std::vector<RampStop>& stops, int x,
                          Mixing mixing = Mixing::Standard);

// A stop with its place given: a colour at a whole percent.
struct PinnedStop
{
    Colour colour = kBlack;
    int position = 0;

    friend bool operator==(const PinnedStop& a, const PinnedStop& b)
    {
        return a.colour == b.colour && a.position == b.position;
    }
};

// The same rule as rampColourAtSwatch for `count` >= 1 stops that each have a place (positions
// 0 to 100, never decreasing), evaluated with no allocation: what a search over many ramps calls.
// Precondition: count >= 1, 0 <= x < kSwatchSide (std::invalid_argument otherwise); the
// positions are the caller's to keep in order.
Colour rampColourAtSwatch(const PinnedStop* stops, std::size_t count, int x,
                          Mixing mixing = Mixing::Standard);

// Paints the ramp into the swatch: every column the colour of its place, or every row for a
// ramp that runs down.
// Precondition: the swatch is kSwatchSide x kSwatchSide and the stops are a ramp
// (std::invalid_argument otherwise).
void paintRamp(Raster& swatch, const ColourRamp& ramp, Mixing mixing = Mixing::Standard);

// The ramp turned round: the stops in reverse order, each given position p at 100 - p.
// Turning round twice gives the stops back.
std::vector<RampStop> reversedRampStops(const std::vector<RampStop>& stops);

// Editing a ramp, as a ramp editor does. Each takes stops that are a ramp and gives a ramp
// (std::invalid_argument otherwise); the stops come back pinned: every one with a position, its
// place rounded to the nearest step (halves up), so that a change to one stop moves no other.
// A stop spread evenly between whole percents is pinned exactly where it was.
std::vector<RampStop> pinnedRampStops(const std::vector<RampStop>& stops);
// A stop added at the percent (0 to 100, clamped) in the ramp's colour there, after any stops
// already at its place; `added` receives its index. Its colour has whole channels, so where the
// ramp's there has not, it may change a colour the swatch shows: it then goes to the place
// nearest the percent, within half a percent, where a colour within a unit of the ramp's
// changes none, and takes that colour. Only where there is no such place does it stay at the
// percent in the ramp's colour rounded.
std::vector<RampStop> rampWithStopAdded(const std::vector<RampStop>& stops, int percent,
                                        Mixing mixing, std::size_t* added = nullptr);
// The stop at index moved to the position, held between its neighbours' places.
std::vector<RampStop> rampWithStopMoved(const std::vector<RampStop>& stops, std::size_t index,
                                        RampPosition position);
// The stop at index taken away; never below kMinRampStops (the stops then stay as they are).
std::vector<RampStop> rampWithStopRemoved(const std::vector<RampStop>& stops, std::size_t index);
// Every position cleared: the stops spread evenly from 0 to 100.
std::vector<RampStop> evenlySpreadRampStops(const std::vector<RampStop>& stops);

// The text form the converter's --ramp takes and the settings and presets keep: the stops
// separated by commas, each a colour RRGGBB (red first, as on the web; a leading "#" allowed),
// optionally followed by "@P", P a percent: whole ("@25") or with a decimal point ("@16.6666667";
// read to the nearest step, halves up). Spaces around an item are ignored. A position that is not
// a whole percent is written with 7 decimals (less any trailing zeros), which read back to the
// same step. "FF0000,FFFF00@25,0000FF"
std::string rampText(const std::vector<RampStop>& stops);

struct ParsedRamp
{
    std::vector<RampStop> stops; // empty when the text is not a ramp
    RampProblem problem;
};
// The stops of a text in the form above, checked as checkRamp checks them; the first bad item
// is named in the problem.
ParsedRamp parseRamp(std::string_view text);

} // namespace rainquill
