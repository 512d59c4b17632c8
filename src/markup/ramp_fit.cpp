#include "markup/ramp_fit.h"

#include "markup/colour_text.h"
#include "markup/grapheme_clusters.h"
#include "markup/line_runs.h"
#include "markup/lines.h"
#include "markup/sampling.h"
#include "swatch/oklab.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace rainquill {

namespace {

constexpr int kLastColumn = kSwatchSide - 1;
constexpr int kLastPosition = 100;

int channelOf(Colour colour, int channel)
{
    return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

Colour withChannel(Colour colour, int channel, int value)
{
    const int shift = 8 * channel;
    return (colour & ~(Colour(0xFF) << shift)) | (static_cast<Colour>(value) << shift);
}

// The colours every present column's samples span.
struct ColumnBand
{
    bool present = false;
    std::array<int, 3> lowest{255, 255, 255};
    std::array<int, 3> highest{0, 0, 0};
};

// Whether column x lies at or before position p: x / 87 <= p / 100.
bool columnAtOrBefore(int column, int position)
{
    return 100 * column <= kLastColumn * position;
}

int largestError(const std::vector<FittedStop>& stops,
                 const std::array<ColumnBand, kSwatchSide>& bands, Mixing mixing)
{
    int largest = 0;
    for (int x = 0; x < kSwatchSide; ++x) {
        const ColumnBand& band = bands[static_cast<std::size_t>(x)];
        if (!band.present)
            continue;
        const Colour colour = rampColourAtSwatch(stops.data(), stops.size(), x, mixing);
        for (int c = 0; c < 3; ++c) {
            const int value = channelOf(colour, c);
            largest = std::max({largest, value - band.lowest[c], band.highest[c] - value});
        }
    }
    return largest;
}

// Searches ramps of ever more stops whose every present column is within its band.
class RampSearch
{
public:
    RampSearch(const std::array<ColumnBand, kSwatchSide>& bands, int tolerance, Mixing mixing)
        : m_bands(bands), m_mixing(mixing)
    {
        for (int x = 0; x < kSwatchSide; ++x) {
            const ColumnBand& band = bands[static_cast<std::size_t>(x)];
            if (!band.present)
                continue;
            Column column{x, {}, {}, {}};
            for (int c = 0; c < 3; ++c) {
                column.middle[c] = (band.lowest[c] + band.highest[c]) / 2;
                column.low[c] = std::max(0, band.highest[c] - tolerance);
                column.high[c] = std::min(255, band.lowest[c] + tolerance);
                if (column.low[c] > column.high[c])
                    m_possible = false;
            }
            m_columns.push_back(column);
        }
        // A stop's colour is chosen from what the columns allow, nearest a colour the samples
        // have at its place: read between the columns on either side, or on the line through the
        // two columns before it or the two after it (a stop at a sharp change takes the colour
        // its side of the change leads to).
        for (int position = 0; position <= kLastPosition && !m_columns.empty(); ++position) {
            const long long place = kLastColumn * position; // 100 times the column
            std::size_t right = 0;
            while (right < m_columns.size() && 100LL * m_columns[right].x < place)
                ++right;
            const std::size_t last = m_columns.size() - 1;
            const Column& after = m_columns[std::min(right, last)];
            const Column& before = m_columns[right == 0 ? 0 : right - 1];
            const Column& afterNext = m_columns[std::min(right + 1, last)];
            const Column& beforePrevious = m_columns[right < 2 ? 0 : right - 2];
            // The line through two columns, read at this place.
            const auto lineAt = [place](const Column& p, const Column& q, int c) {
                const long long span = 100LL * (q.x - p.x);
                if (span == 0)
                    return p.middle[c];
                const long long along = place - 100LL * p.x;
                return static_cast<int>(p.middle[c] + (q.middle[c] - p.middle[c]) * along / span);
            };
            Guesses& guesses = m_guesses[static_cast<std::size_t>(position)];
            if (mixing == Mixing::Oklab) {
                // The same lines drawn in OKLab, where a segment of the ramp is straight.
                const auto oklabLineAt = [place](const Column& p, const Column& q) {
                    const Oklab a = toOklab(rgb(p.middle[0], p.middle[1], p.middle[2]));
                    const Oklab b = toOklab(rgb(q.middle[0], q.middle[1], q.middle[2]));
                    const long long span = 100LL * (q.x - p.x);
                    const double u = span == 0 ? 0.0 : double(place - 100LL * p.x) / double(span);
                    const Colour colour = fromOklab({a.lightness + (b.lightness - a.lightness) * u,
                                                     a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u});
                    return std::array<int, 3>{channelOf(colour, 0), channelOf(colour, 1),
                                              channelOf(colour, 2)};
                };
                guesses = {oklabLineAt(before, after), oklabLineAt(beforePrevious, before),
                           oklabLineAt(after, afterNext)};
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                guesses[0][c] = lineAt(before, after, c);
                guesses[1][c] = lineAt(beforePrevious, before, c); // the slope before it, on
                guesses[2][c] = lineAt(after, afterNext, c);       // the slope after it, back
            }
        }
    }

    // The stops of a ramp with the fewest stops found, or nothing.
    std::optional<std::vector<FittedStop>> search()
    {
        if (!m_possible)
            return std::nullopt;
        std::vector<State> states;
        // States at each place with this many stops: a place reached again with more stops may
        // bring the colour a later segment needs (beyond a sharp change), up to a bound that
        // keeps the search small.
        std::array<std::size_t, kLastPosition + 1> statesAt{};
        std::vector<std::size_t> level;
        // One stop: its colour before it, as far as it goes.
        for (int position = 0; position <= kLastPosition; ++position) {
            std::array<int, 3> low{0, 0, 0};
            std::array<int, 3> high{255, 255, 255};
            for (const Column& column : m_columns) {
                if (!columnAtOrBefore(column.x, position))
                    break;
                for (int c = 0; c < 3; ++c) {
                    low[c] = std::max(low[c], column.low[c]);
                    high[c] = std::min(high[c], column.high[c]);
                }
            }
            if (!fits(low, high))
                break;
            for (const Colour colour : chosen(position, low, high)) {
                if (knownState(states, position, colour))
                    continue;
                states.push_back({position, colour, kNone});
                level.push_back(states.size() - 1);
                ++statesAt[static_cast<std::size_t>(position)];
            }
        }
        for (std::size_t stops = 1; stops <= kMostRampStops && !level.empty(); ++stops) {
            // Of the ramps with this many stops, the closest; the later last stop when as close.
            std::optional<std::vector<FittedStop>> best;
            int bestError = 0;
            for (const std::size_t index : level) {
                if (!constantAfter(states[index]))
                    continue;
                std::vector<FittedStop> found = path(states, index);
                const int error = largestError(found, m_bands, m_mixing);
                if (!best || error <= bestError) {
                    best = std::move(found);
                    bestError = error;
                }
            }
            if (best)
                return best;
            if (stops == kMostRampStops)
                break;
            std::vector<std::size_t> next;
            statesAt.fill(0);
            for (const std::size_t index : level) {
                const State from = states[index];
                for (int position = from.position + 1; position <= kLastPosition; ++position) {
                    std::vector<Colour> ends;
                    if (m_mixing == Mixing::Standard) {
                        std::array<int, 3> low{};
                        std::array<int, 3> high{};
                        if (!segmentEnds(from, position, low, high))
                            break;
                        ends = chosen(position, low, high);
                    } else {
                        ends = fittingEnds(from, position);
                        if (ends.empty())
                            break;
                    }
                    std::size_t& count = statesAt[static_cast<std::size_t>(position)];
                    for (const Colour colour : ends) {
                        if (count >= kStatesPerPlace || knownState(states, position, colour))
                            continue;
                        states.push_back({position, colour, index});
                        next.push_back(states.size() - 1);
                        ++count;
                    }
                }
            }
            level = std::move(next);
        }
        return std::nullopt;
    }

private:
    struct Column
    {
        int x;
        std::array<int, 3> low; // the band a ramp must keep to
        std::array<int, 3> high;
        std::array<int, 3> middle; // of the samples' colours
    };
    struct State
    {
        int position;
        Colour colour;
        std::size_t parent;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kStatesPerPlace = 24;

    // A state at the place with a colour this close already: the new one adds little.
    static bool knownState(const std::vector<State>& states, int position, Colour colour)
    {
        return std::any_of(states.begin(), states.end(), [&](const State& state) {
            if (state.position != position)
                return false;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(channelOf(state.colour, c) - channelOf(colour, c)) >
                    kRampFitTolerance)
                    return false;
            }
            return true;
        });
    }

    static bool fits(const std::array<int, 3>& low, const std::array<int, 3>& high)
    {
        return low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2];
    }
    // The guesses at a place brought within what the columns allow, each once.
    std::vector<Colour> chosen(int position, const std::array<int, 3>& low,
                               const std::array<int, 3>& high) const
    {
        std::vector<Colour> colours;
        for (const std::array<int, 3>& guess : m_guesses[static_cast<std::size_t>(position)]) {
            const Colour colour =
                rgb(std::clamp(guess[0], low[0], high[0]), std::clamp(guess[1], low[1], high[1]),
                    std::clamp(guess[2], low[2], high[2]));
            if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                colours.push_back(colour);
        }
        return colours;
    }

    // Every column after the stop keeps its colour.
    bool constantAfter(const State& state) const
    {
        for (const Column& column : m_columns) {
            if (columnAtOrBefore(column.x, state.position))
                continue;
            for (int c = 0; c < 3; ++c) {
                const int value = channelOf(state.colour, c);
                if (value < column.low[c] || value > column.high[c])
                    return false;
            }
        }
        return true;
    }

    // The colours a stop at `position` may have after `from`, channel by channel, so that every
    // column between them is within its band; false when some channel has none.
    bool segmentEnds(const State& from, int position, std::array<int, 3>& low,
                     std::array<int, 3>& high) const
    {
        low = {0, 0, 0};
        high = {255, 255, 255};
        for (const Column& column : m_columns) {
            if (columnAtOrBefore(column.x, from.position))
                continue;
            if (!columnAtOrBefore(column.x, position))
                break;
            for (int c = 0; c < 3; ++c) {
                // The channel at the column grows with the end's value: search both edges.
                const auto valueWith = [&](int end) {
                    const FittedStop stops[2] = {{from.colour, from.position},
                                               {withChannel(from.colour, c, end), position}};
                    return channelOf(rampColourAtSwatch(stops, 2, column.x, m_mixing), c);
                };
                int lo = low[c];
                int hi = high[c] + 1;
                while (lo < hi) { // the smallest end giving at least the band's low
                    const int mid = (lo + hi) / 2;
                    if (valueWith(mid) >= column.low[c])
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                const int first = lo;
                lo = first;
                hi = high[c] + 1;
                while (lo < hi) { // the first end past the band's high
                    const int mid = (lo + hi) / 2;
                    if (valueWith(mid) > column.high[c])
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                low[c] = first;
                high[c] = lo - 1;
                if (low[c] > high[c])
                    return false;
            }
        }
        return true;
    }

    // Mixed in OKLab, the channels of a segment's colours do not follow the end's channels one
    // by one: the colours guessed for the end are tried whole instead, against every column of
    // the segment. Mixing is linear in OKLab as in RGB, so the segment's colour at any column
    // between two stops of a ramp is itself an end that fits, up to rounding.
    std::vector<Colour> fittingEnds(const State& from, int position) const
    {
        static constexpr std::array<int, 3> kAnyLow{0, 0, 0};
        static constexpr std::array<int, 3> kAnyHigh{255, 255, 255};
        std::vector<Colour> ends;
        for (const Colour end : chosen(position, kAnyLow, kAnyHigh)) {
            const FittedStop stops[2] = {{from.colour, from.position}, {end, position}};
            bool fits = true;
            for (const Column& column : m_columns) {
                if (columnAtOrBefore(column.x, from.position))
                    continue;
                if (!columnAtOrBefore(column.x, position))
                    break;
                const Colour colour = rampColourAtSwatch(stops, 2, column.x, m_mixing);
                for (int c = 0; c < 3 && fits; ++c) {
                    const int value = channelOf(colour, c);
                    fits = value >= column.low[c] && value <= column.high[c];
                }
                if (!fits)
                    break;
            }
            if (fits)
                ends.push_back(end);
        }
        return ends;
    }

    static std::vector<FittedStop> path(const std::vector<State>& states, std::size_t index)
    {
        std::vector<FittedStop> stops;
        for (std::size_t at = index; at != kNone; at = states[at].parent)
            stops.push_back({states[at].colour, states[at].position});
        std::reverse(stops.begin(), stops.end());
        if (stops.size() == 1) // one colour throughout
            return {{stops[0].colour, 0}, {stops[0].colour, kLastPosition}};
        return stops;
    }

    const std::array<ColumnBand, kSwatchSide>& m_bands;
    Mixing m_mixing;
    std::vector<Column> m_columns;
    using Guesses = std::array<std::array<int, 3>, 3>;
    std::array<Guesses, kLastPosition + 1> m_guesses{};
    bool m_possible = true;
};

} // namespace

std::vector<RampSample> rampSamples(const std::vector<std::u16string>& lines,
                                    const std::vector<std::vector<std::optional<Colour>>>& colours)
{
    std::vector<RampSample> samples;
    const std::int64_t longest = longestLineLength(lines);
    if (longest == 0)
        return samples;
    const Raster swatch(kSwatchSide, kSwatchSide);
    const Sampler sampler(swatch, static_cast<std::int64_t>(lines.size()), longest);
    GraphemeClusters clusters;
    for (std::size_t i = 0; i < lines.size() && i < colours.size(); ++i) {
        const std::u16string& line = lines[i];
        if (isBlankLine(line) || colours[i].size() != line.size())
            continue;
        for (const std::uint32_t start : colouredClusterStarts(line, false, clusters)) {
            if (const std::optional<Colour> colour = colours[i][start])
                samples.push_back({sampler.pixelColumn(std::int64_t(start) + 1), *colour});
        }
    }
    return samples;
}

RampFit fitRamp(const std::vector<RampSample>& samples, Mixing mixing)
{
    if (samples.empty())
        throw std::invalid_argument("fitRamp: no samples");
    std::array<ColumnBand, kSwatchSide> bands;
    for (const RampSample& sample : samples) {
        if (sample.column < 0 || sample.column > kLastColumn)
            throw std::invalid_argument("fitRamp: a column outside the swatch");
        ColumnBand& band = bands[static_cast<std::size_t>(sample.column)];
        band.present = true;
        for (int c = 0; c < 3; ++c) {
            band.lowest[c] = std::min(band.lowest[c], channelOf(sample.colour, c));
            band.highest[c] = std::max(band.highest[c], channelOf(sample.colour, c));
        }
    }
    // The tolerance grows until a ramp of few enough stops is found; at 255 two stops do.
    static constexpr int kTolerances[] = {kRampFitTolerance, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32,
                                          48, 64, 96, 128, 192, 255};
    for (const int tolerance : kTolerances) {
        if (const auto stops = RampSearch(bands, tolerance, mixing).search()) {
            RampFit fit{*stops, largestError(*stops, bands, mixing)};
            return fit;
        }
    }
    throw std::logic_error("fitRamp: two stops always fit within 255");
}

std::string fittedRampText(const std::vector<FittedStop>& stops)
{
    const bool ends = stops.size() == 2 && stops[0].position == 0 &&
                      stops[1].position == kLastPosition;
    std::string text;
    for (const FittedStop& stop : stops) {
        if (!text.empty())
            text += ',';
        text += ColourText(stop.colour);
        if (!ends)
            text += '@' + std::to_string(stop.position);
    }
    return text;
}

} // namespace rainquill
