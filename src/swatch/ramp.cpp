#include "swatch/ramp.h"

#include "swatch/oklab.h"
#include "swatch/renderers.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace rainquill {

namespace {

// Room for a place in steps (36036000); with the places' own denominator (at most 36036000 times
// 105, the most an even spread of 15 gaps needs) every product stays below 2^59.
constexpr std::int64_t kMaxDenominator = std::int64_t{1} << 26;
constexpr int kLastSwatchPlace = kSwatchSide - 1;

void requireRamp(const std::vector<RampStop>& stops, const char* function)
{
    if (checkRamp(stops))
        throw std::invalid_argument(std::string(function) + ": the stops are not a ramp");
}

// Below this a channel (up to 255) times 2v and more fits in 63 bits.
constexpr std::int64_t kDirectMixLimit = std::int64_t{1} << 53;

// a + (b - a) * u / v, rounded to nearest with halves up; 0 <= u <= v, v > 0, v < 2^62. The sum
// lies between a and b, so it is never negative and the division is the floor.
int mixChannelExactly(int a, int b, std::int64_t u, std::int64_t v)
{
    if (v < kDirectMixLimit) {
        const std::int64_t twice = 2 * (std::int64_t{a} * v + std::int64_t{b - a} * u);
        return static_cast<int>((twice + v) / (2 * v));
    }
    // Places held in steps can make v too large for that: from the lower channel up, the same
    // value is low + (q + 1) / 2 with 2 * rise * u' = q * v + r, 0 <= r < v, found by long
    // division a bit of 2 * rise at a time so that nothing exceeds 2v.
    const int low = std::min(a, b);
    const int rise = std::abs(b - a);
    const std::int64_t up = a <= b ? u : v - u;
    std::int64_t q = 0;
    std::int64_t r = 0;
    for (int bit = 9; bit >= 0; --bit) {
        q *= 2;
        r *= 2;
        if (r >= v) {
            r -= v;
            ++q;
        }
        if (((2 * rise) >> bit) & 1) {
            r += up;
            if (r >= v) {
                r -= v;
                ++q;
            }
        }
    }
    return low + static_cast<int>((q + 1) / 2);
}

// The one rule every ramp is evaluated by: t and the stops' places on one scale, place(i) never
// decreasing, colour(i) stop i's colour.
template <typename Place, typename StopColour>
Colour colourAmongStops(std::size_t count, const Place& place, const StopColour& colour,
                        std::int64_t t, Mixing mixing)
{
    const std::size_t last = count - 1;
    if (t < place(0))
        return colour(0);
    if (t >= place(last))
        return colour(last);
    // The segment [place(i), place(i + 1)) holding t; an empty one (a hard edge) never does.
    std::size_t i = last - 1;
    while (place(i) > t)
        --i;
    const std::int64_t u = t - place(i);
    const std::int64_t v = place(i + 1) - place(i);
    const Colour a = colour(i);
    const Colour b = colour(i + 1);
    if (mixing == Mixing::Oklab)
        return mixColoursOklab(a, b, static_cast<double>(u) / static_cast<double>(v));
    return rgb(mixChannelExactly(redOf(a), redOf(b), u, v),
               mixChannelExactly(greenOf(a), greenOf(b), u, v),
               mixChannelExactly(blueOf(a), blueOf(b), u, v));
}

Colour colourAt(const std::vector<RampStop>& stops, const RampPlaces& places,
                std::int64_t numerator, std::int64_t denominator, Mixing mixing)
{
    // Both sides scaled to denominator * places.denominator.
    return colourAmongStops(
        stops.size(), [&](std::size_t i) { return places.numerators[i] * denominator; },
        [&](std::size_t i) { return stops[i].colour; }, numerator * places.denominator, mixing);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One item of the text form: RRGGBB or #RRGGBB, optionally @P.
RampFault parseStop(std::string_view item, RampStop& stop)
{
    const std::size_t at = item.find('@');
    std::string_view colour = item.substr(0, at);
    if (!colour.empty() && colour.front() == '#')
        colour.remove_prefix(1);
    if (colour.size() != 6)
        return RampFault::BadColour;
    int channels[3] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        if (!isHexDigit(colour[i]))
            return RampFault::BadColour;
        channels[i / 2] = channels[i / 2] * 16 + hexValue(colour[i]);
    }
    stop.colour = rgb(channels[0], channels[1], channels[2]);
    if (at == std::string_view::npos)
        return RampFault::None;

    const std::string_view number = item.substr(at + 1);
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !allDigits(whole) ||
        (point != std::string_view::npos && (decimals.empty() || !allDigits(decimals))))
        return RampFault::BadPosition;
    int percent = 0;
    for (const char c : whole)
        percent = std::min(percent * 10 + (c - '0'), kRampPositionMax + 1); // past 100 is past
    // The decimals times the steps in a percent, digit by digit from the last: what carries out
    // of the first is the whole steps, and the digit left after the point says which way to round.
    std::int64_t carry = 0;
    int firstAfterPoint = 0;
    for (std::size_t i = decimals.size(); i-- > 0;) {
        const std::int64_t product = std::int64_t{decimals[i] - '0'} * kRampStepsPerPercent + carry;
        firstAfterPoint = int(product % 10);
        carry = product / 10;
    }
    const std::int64_t steps =
        std::int64_t{percent} * kRampStepsPerPercent + carry + (firstAfterPoint >= 5 ? 1 : 0);
    stop.position = RampPosition::fromSteps(int(steps));
    return RampFault::None;
}

// A stop is added within half a percent of the place asked for, tried every hundredth.
constexpr int kAddedStopReach = kRampStepsPerPercent / 2;
constexpr int kAddedStopGrid = kRampStepsPerPercent / 100;

std::vector<Colour> swatchColours(const std::vector<RampStop>& stops, Mixing mixing)
{
    const RampPlaces places = rampPlaces(stops);
    std::vector<Colour> colours;
    for (int x = 0; x <= kLastSwatchPlace; ++x)
        colours.push_back(colourAt(stops, places, x, kLastSwatchPlace, mixing));
    return colours;
}

int channelOf(Colour colour, int channel)
{
    return channel == 0 ? redOf(colour) : channel == 1 ? greenOf(colour) : blueOf(colour);
}

Colour withChannel(Colour colour, int channel, int value)
{
    return rgb(channel == 0 ? value : redOf(colour), channel == 1 ? value : greenOf(colour),
               channel == 2 ? value : blueOf(colour));
}

// Whether stop `at`, in the ramp's colour rounded, or a unit off in a channel or more, leaves the
// swatch's columns as they are; if so the stop takes that colour. Standard mixing keeps the
// channels apart, so each is found on its own (with Oklab the whole is checked after).
bool keepsColumns(std::vector<RampStop>& stops, std::size_t at, const std::vector<Colour>& columns,
                  Mixing mixing)
{
    const Colour rounded = stops[at].colour;
    for (int channel = 0; channel < 3; ++channel) {
        bool kept = false;
        for (const int nudge : {0, -1, 1}) {
            const int value = channelOf(rounded, channel) + nudge;
            if (value < 0 || value > 255)
                continue;
            const Colour before = stops[at].colour;
            stops[at].colour = withChannel(before, channel, value);
            const std::vector<Colour> now = swatchColours(stops, mixing);
            kept =
                std::equal(now.begin(), now.end(), columns.begin(), [channel](Colour p, Colour q) {
                    return channelOf(p, channel) == channelOf(q, channel);
                });
            if (kept)
                break;
            stops[at].colour = before;
        }
        if (!kept)
            return false;
    }
    return swatchColours(stops, mixing) == columns;
}

// A whole percent as it is; any other with 7 decimals, enough to read back to the same step
// (a step is 1/360360 of a percent), less the trailing zeros.
std::string positionText(RampPosition position)
{
    const int steps = std::abs(position.steps());
    std::string text =
        (position.steps() < 0 ? "-" : "") + std::to_string(steps / kRampStepsPerPercent);
    if (position.isWholePercent())
        return text;
    constexpr std::int64_t kScale = 10'000'000;
    const std::int64_t fraction = steps % kRampStepsPerPercent;
    const std::int64_t decimals =
        (2 * fraction * kScale + kRampStepsPerPercent) / (2 * kRampStepsPerPercent);
    std::string digits = std::to_string(kScale + decimals).substr(1);
    while (digits.back() == '0')
        digits.pop_back();
    return text + '.' + digits;
}

} // namespace

RampProblem checkRamp(const std::vector<RampStop>& stops)
{
    const int count = static_cast<int>(stops.size());
    if (count < kMinRampStops)
        return {RampFault::TooFewStops, -1, {}};
    if (count > kMaxRampStops)
        return {RampFault::TooManyStops, kMaxRampStops, {}};
    RampPosition highest = 0;
    for (int i = 0; i < count; ++i) {
        const std::optional<RampPosition> position = stops[std::size_t(i)].position;
        if (!position)
            continue;
        if (*position < RampPosition(0) || *position > RampPosition(kRampPositionMax))
            return {RampFault::PositionOutOfRange, i, {}};
        if (*position < highest)
            return {RampFault::PositionDecreasing, i, {}};
        highest = *position;
    }
    return {};
}

RampPlaces rampPlaces(const std::vector<RampStop>& stops)
{
    requireRamp(stops, "rampPlaces");
    const std::size_t last = stops.size() - 1;
    const auto given = [&](std::size_t i) -> std::optional<std::int64_t> {
        if (stops[i].position)
            return stops[i].position->steps();
        if (i == 0)
            return 0;
        if (i == last)
            return kRampStepsMax;
        return std::nullopt;
    };

    // Gaps between stops with a position; the common denominator makes every spread place whole.
    std::int64_t spread = 1;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= last; ++i) {
        if (given(i)) {
            spread = std::lcm(spread, std::int64_t(i - from));
            from = i;
        }
    }
    RampPlaces places;
    places.denominator = kRampStepsMax * spread;
    places.numerators.resize(stops.size());
    from = 0;
    for (std::size_t i = 1; i <= last; ++i) {
        if (!given(i))
            continue;
        const std::int64_t start = spread * *given(from);
        const std::int64_t span = spread * (*given(i) - *given(from));
        const auto gaps = std::int64_t(i - from);
        for (std::size_t k = from; k <= i; ++k)
            places.numerators[k] = start + span * std::int64_t(k - from) / gaps;
        from = i;
    }
    // In lowest terms, so that the arithmetic on the places stays small where it can.
    std::int64_t common = places.denominator;
    for (const std::int64_t numerator : places.numerators)
        common = std::gcd(common, numerator);
    places.denominator /= common;
    for (std::int64_t& numerator : places.numerators)
        numerator /= common;
    return places;
}

std::vector<double> rampPercents(const std::vector<RampStop>& stops)
{
    const RampPlaces places = rampPlaces(stops);
    std::vector<double> percents;
    for (const std::int64_t numerator : places.numerators)
        percents.push_back(double(numerator) * kRampPositionMax / double(places.denominator));
    return percents;
}

Colour rampColourAt(const std::vector<RampStop>& stops, std::int64_t numerator,
                    std::int64_t denominator, Mixing mixing)
{
    if (denominator <= 0 || denominator > kMaxDenominator || numerator < 0 ||
        numerator > denominator)
        throw std::invalid_argument("rampColourAt: needs 0 <= numerator <= denominator <= 2^26");
    return colourAt(stops, rampPlaces(stops), numerator, denominator, mixing);
}

Colour rampColourAtSwatch(const std::vector<RampStop>& stops, int x, Mixing mixing)
{
    if (x < 0 || x > kLastSwatchPlace)
        throw std::invalid_argument("rampColourAtSwatch: x outside the swatch");
    return colourAt(stops, rampPlaces(stops), x, kLastSwatchPlace, mixing);
}

Colour rampColourAtSwatch(const PinnedStop* stops, std::size_t count, int x, Mixing mixing)
{
    if (count == 0 || x < 0 || x > kLastSwatchPlace)
        throw std::invalid_argument("rampColourAtSwatch: no stops, or x outside the swatch");
    // x / 87 against position / 100, both scaled to 8700.
    return colourAmongStops(
        count,
        [stops](std::size_t i) { return std::int64_t{kLastSwatchPlace} * stops[i].position; },
        [stops](std::size_t i) { return stops[i].colour; }, std::int64_t{x} * kRampPositionMax,
        mixing);
}

void paintRamp(Raster& swatch, const ColourRamp& ramp, Mixing mixing)
{
    if (swatch.width() != kSwatchSide || swatch.height() != kSwatchSide)
        throw std::invalid_argument("paintRamp: the swatch must be 88 x 88");
    const RampPlaces places = rampPlaces(ramp.stops);
    for (int along = 0; along < kSwatchSide; ++along) {
        const Colour colour = colourAt(ramp.stops, places, along, kLastSwatchPlace, mixing);
        for (int across = 0; across < kSwatchSide; ++across) {
            if (ramp.down)
                swatch.setPixel(across, along, colour);
            else
                swatch.setPixel(along, across, colour);
        }
    }
}

std::vector<RampStop> reversedRampStops(const std::vector<RampStop>& stops)
{
    std::vector<RampStop> reversed(stops.rbegin(), stops.rend());
    for (RampStop& stop : reversed) {
        if (stop.position)
            stop.position = RampPosition::fromSteps(kRampStepsMax - stop.position->steps());
    }
    return reversed;
}

std::vector<RampStop> pinnedRampStops(const std::vector<RampStop>& stops)
{
    const RampPlaces places = rampPlaces(stops);
    std::vector<RampStop> pinned = stops;
    for (std::size_t i = 0; i < pinned.size(); ++i) {
        const std::int64_t twice = 2 * places.numerators[i] * kRampStepsMax;
        pinned[i].position =
            RampPosition::fromSteps(int((twice + places.denominator) / (2 * places.denominator)));
    }
    return pinned;
}

std::vector<RampStop> rampWithStopAdded(const std::vector<RampStop>& stops, int percent,
                                        Mixing mixing, std::size_t* added)
{
    percent = std::clamp(percent, 0, kRampPositionMax);
    const std::vector<RampStop> pinned = pinnedRampStops(stops);
    if (pinned.size() >= std::size_t(kMaxRampStops))
        throw std::invalid_argument("rampWithStopAdded: the ramp has the most stops it may");
    const int asked = percent * kRampStepsPerPercent;
    const auto indexAt = [&](int steps) {
        std::size_t at = 0;
        while (at < pinned.size() && pinned[at].position->steps() <= steps)
            ++at;
        return at;
    };

    // Places to try, nearest the one asked for first: a grid of hundredths of a percent, and in
    // the segment asked for the places where its colour has whole channels (a stop there in that
    // colour changes no colour at all), found from the channels' common divisor.
    std::vector<int> places{asked};
    for (int step = kAddedStopGrid; step <= kAddedStopReach; step += kAddedStopGrid) {
        places.push_back(asked - step);
        places.push_back(asked + step);
    }
    const std::size_t next = indexAt(asked);
    if (next > 0 && next < pinned.size()) {
        const Colour a = pinned[next - 1].colour;
        const Colour b = pinned[next].colour;
        const std::int64_t from = pinned[next - 1].position->steps();
        const std::int64_t span = pinned[next].position->steps() - from;
        const std::int64_t common =
            std::gcd(std::gcd(std::int64_t{std::abs(redOf(b) - redOf(a))},
                              std::int64_t{std::abs(greenOf(b) - greenOf(a))}),
                     std::gcd(std::int64_t{std::abs(blueOf(b) - blueOf(a))}, span));
        const std::int64_t gaps = common; // gaps of whole colour in the span (never 0: span > 0)
        const std::int64_t nearest = ((asked - from) * gaps + span / 2) / span;
        for (std::int64_t k = std::max<std::int64_t>(nearest - 1, 0);
             k <= std::min(nearest + 1, gaps); ++k)
            places.push_back(int(from + span * k / gaps));
    }
    std::stable_sort(places.begin(), places.end(),
                     [asked](int p, int q) { return std::abs(p - asked) < std::abs(q - asked); });

    const std::vector<Colour> columns = swatchColours(pinned, mixing);
    for (const int place : places) {
        if (place < 0 || place > kRampStepsMax || std::abs(place - asked) > kAddedStopReach)
            continue;
        std::vector<RampStop> tried = pinned;
        const std::size_t at = indexAt(place);
        const Colour there = rampColourAt(pinned, place, kRampStepsMax, mixing);
        tried.insert(tried.begin() + std::ptrdiff_t(at),
                     RampStop{there, RampPosition::fromSteps(place)});
        if (keepsColumns(tried, at, columns, mixing)) {
            if (added)
                *added = at;
            return tried;
        }
    }
    std::vector<RampStop> tried = pinned;
    const std::size_t at = indexAt(asked);
    tried.insert(tried.begin() + std::ptrdiff_t(at),
                 RampStop{rampColourAt(pinned, asked, kRampStepsMax, mixing), percent});
    if (added)
        *added = at;
    return tried;
}

std::vector<RampStop> rampWithStopMoved(const std::vector<RampStop>& stops, std::size_t index,
                                        RampPosition position)
{
    std::vector<RampStop> pinned = pinnedRampStops(stops);
    if (index >= pinned.size())
        throw std::invalid_argument("rampWithStopMoved: no such stop");
    const RampPosition low = index > 0 ? *pinned[index - 1].position : RampPosition(0);
    const RampPosition high =
        index + 1 < pinned.size() ? *pinned[index + 1].position : RampPosition(kRampPositionMax);
    pinned[index].position = std::clamp(position, low, high);
    return pinned;
}

std::vector<RampStop> rampWithStopRemoved(const std::vector<RampStop>& stops, std::size_t index)
{
    std::vector<RampStop> pinned = pinnedRampStops(stops);
    if (index >= pinned.size())
        throw std::invalid_argument("rampWithStopRemoved: no such stop");
    if (pinned.size() > std::size_t(kMinRampStops))
        pinned.erase(pinned.begin() + std::ptrdiff_t(index));
    return pinned;
}

std::vector<RampStop> evenlySpreadRampStops(const std::vector<RampStop>& stops)
{
    requireRamp(stops, "evenlySpreadRampStops");
    std::vector<RampStop> spread = stops;
    for (RampStop& stop : spread)
        stop.position.reset();
    return spread;
}

std::string rampText(const std::vector<RampStop>& stops)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const RampStop& stop : stops) {
        if (!text.empty())
            text += ',';
        for (const int channel : {redOf(stop.colour), greenOf(stop.colour), blueOf(stop.colour)}) {
            text += digits[channel >> 4];
            text += digits[channel & 15];
        }
        if (stop.position)
            text += '@' + positionText(*stop.position);
    }
    return text;
}

ParsedRamp parseRamp(std::string_view text)
{
    ParsedRamp parsed;
    std::vector<RampStop> stops;
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    for (std::size_t i = 0; i < items.size() && i < std::size_t(kMaxRampStops) + 1; ++i) {
        RampStop stop;
        if (const RampFault fault = parseStop(items[i], stop); fault != RampFault::None) {
            parsed.problem = {fault, int(i), std::string(items[i])};
            return parsed;
        }
        stops.push_back(stop);
    }
    parsed.problem = checkRamp(stops);
    if (parsed.problem) {
        if (parsed.problem.stop >= 0)
            parsed.problem.item = std::string(items[std::size_t(parsed.problem.stop)]);
        else if (items.size() == 1)
            parsed.problem.item = std::string(items.front());
        return parsed;
    }
    parsed.stops = std::move(stops);
    return parsed;
}

} // namespace rainquill
