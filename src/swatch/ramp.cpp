#include "swatch/ramp.h"

#include "swatch/oklab.h"
#include "swatch/renderers.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace rainquill {

namespace {

constexpr std::int64_t kMaxDenominator = std::int64_t{1} << 24;
constexpr int kLastSwatchPlace = kSwatchSide - 1;

void requireRamp(const std::vector<RampStop>& stops, const char* function)
{
    if (checkRamp(stops))
        throw std::invalid_argument(std::string(function) + ": the stops are not a ramp");
}

// a + (b - a) * u / v, rounded to nearest with halves up; 0 <= u <= v, v > 0. The sum lies
// between a and b, so it is never negative and the division is the floor.
int mixChannelExactly(int a, int b, std::int64_t u, std::int64_t v)
{
    const std::int64_t twice = 2 * (std::int64_t{a} * v + std::int64_t{b - a} * u);
    return static_cast<int>((twice + v) / (2 * v));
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

    const std::string_view digits = item.substr(at + 1);
    if (digits.empty())
        return RampFault::BadPosition;
    int position = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return RampFault::BadPosition;
        position = std::min(position * 10 + (c - '0'), kRampPositionMax + 1); // past 100 is past
    }
    stop.position = position;
    return RampFault::None;
}

} // namespace

RampProblem checkRamp(const std::vector<RampStop>& stops)
{
    const int count = static_cast<int>(stops.size());
    if (count < kMinRampStops)
        return {RampFault::TooFewStops, -1, {}};
    if (count > kMaxRampStops)
        return {RampFault::TooManyStops, kMaxRampStops, {}};
    int highest = 0;
    for (int i = 0; i < count; ++i) {
        const std::optional<int> position = stops[std::size_t(i)].position;
        if (!position)
            continue;
        if (*position < 0 || *position > kRampPositionMax)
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
    const auto given = [&](std::size_t i) -> std::optional<int> {
        if (stops[i].position)
            return stops[i].position;
        if (i == 0)
            return 0;
        if (i == last)
            return kRampPositionMax;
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
    places.denominator = kRampPositionMax * spread;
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
        throw std::invalid_argument("rampColourAt: needs 0 <= numerator <= denominator <= 2^24");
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
            stop.position = kRampPositionMax - *stop.position;
    }
    return reversed;
}

std::vector<RampStop> pinnedRampStops(const std::vector<RampStop>& stops)
{
    const RampPlaces places = rampPlaces(stops);
    std::vector<RampStop> pinned = stops;
    for (std::size_t i = 0; i < pinned.size(); ++i) {
        const std::int64_t twice = 2 * places.numerators[i] * kRampPositionMax;
        pinned[i].position = int((twice + places.denominator) / (2 * places.denominator));
    }
    return pinned;
}

std::vector<RampStop> rampWithStopAdded(const std::vector<RampStop>& stops, int percent,
                                        Mixing mixing, std::size_t* added)
{
    percent = std::clamp(percent, 0, kRampPositionMax);
    std::vector<RampStop> pinned = pinnedRampStops(stops);
    if (pinned.size() >= std::size_t(kMaxRampStops))
        throw std::invalid_argument("rampWithStopAdded: the ramp has the most stops it may");
    const RampStop stop{rampColourAt(stops, percent, kRampPositionMax, mixing), percent};
    auto at = pinned.begin();
    while (at != pinned.end() && *at->position <= percent)
        ++at;
    if (added)
        *added = std::size_t(at - pinned.begin());
    pinned.insert(at, stop);
    return pinned;
}

std::vector<RampStop> rampWithStopMoved(const std::vector<RampStop>& stops, std::size_t index,
                                        int percent)
{
    std::vector<RampStop> pinned = pinnedRampStops(stops);
    if (index >= pinned.size())
        throw std::invalid_argument("rampWithStopMoved: no such stop");
    const int low = index > 0 ? *pinned[index - 1].position : 0;
    const int high = index + 1 < pinned.size() ? *pinned[index + 1].position : kRampPositionMax;
    pinned[index].position = std::clamp(percent, low, high);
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
            text += '@' + std::to_string(*stop.position);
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
