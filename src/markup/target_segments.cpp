// The segments of a line: its runs, and the clusters holding a ']' or ending in a backslash that
// a target keeping brackets outside its tags writes apart.

#include "markup/target_segments.h"

#include <algorithm>
#include <iterator>

namespace rainquill::writing {

// Works out, for one line, where colouring with any step can change and what the target writes.
// layoutOf records where coloured clusters start and, for a target keeping brackets outside its
// tags, the clusters holding a ']' or ending in a backslash. findSources reduces these to the
// distinct colour sources within each coloured stretch. segmentsOf turns one step's runs into the
// segments written. Both resolve a backslash's state from the line's end backward, since it
// depends on what comes after it. findSources needs the layout's colouredStarts and specials
// filled first, and segmentsOf reuses its scratch buffers from line to line.
void findSources(LineLayout& layout)
{
    layout.sources.clear();
    const std::vector<std::uint32_t>& starts = layout.colouredStarts;
    struct State
    {
        bool coloured;
        std::uint32_t source;
    };
    std::vector<State> states(starts.size());
    State next{false, 0};
    auto special = layout.specials.rbegin();
    // Walks backward so each backslash cluster can copy the state already found for the coloured
    // cluster after it; special only moves toward the line's start, so each list is passed once.
    for (std::size_t i = starts.size(); i-- > 0;) {
        while (special != layout.specials.rend() && special->begin > starts[i])
            ++special;
        State state{true, starts[i]};
        // A cluster that both holds ']' and ends in a backslash takes the next state here, as a
        // backslash. At the last coloured cluster, next is still uncoloured.
        if (special != layout.specials.rend() && special->begin == starts[i])
            state = special->backslash ? next : State{false, 0};
        states[i] = state;
        next = state;
    }
    std::uint32_t stretch = 0;
    bool inStretch = false;
    // Each uncoloured state closes the current stretch, so the stretch number counts stretches,
    // not clusters. A source repeated within a stretch, as with consecutive backslashes copying
    // one cluster, is kept once. Example: starts 0, 2, 4 with a backslash at 2 give sources {0,0}
    // and {4,0}.
    for (const State& state : states) {
        if (!state.coloured) {
            if (inStretch)
                ++stretch;
            inStretch = false;
            continue;
        }
        inStretch = true;
        if (layout.sources.empty() || layout.sources.back().stretch != stretch ||
            layout.sources.back().source != state.source)
            layout.sources.push_back({state.source, stretch});
    }
}

void layoutOf(std::u16string_view line, bool bracketsOutsideTags, bool plainSpaces,
              GraphemeClusters& clusters, LineLayout& layout)
{
    layout.colouredStarts = colouredClusterStarts(line, plainSpaces, clusters);
    layout.specials.clear();
    // Without either character no cluster can be special, so the cluster walk is skipped and
    // specials stays empty.
    if (!bracketsOutsideTags || line.find_first_of(u"]\\") == line.npos)
        return;
    clusters.setLine(line);
    for (std::size_t k = 0; k < line.size();) {
        const std::size_t end = clusters.clusterEnd(k);
        const std::u16string_view cluster = line.substr(k, end - k);
        const bool bracket = cluster.find(u']') != cluster.npos;
        const bool backslash = cluster.back() == u'\\';
        if (bracket || backslash)
            layout.specials.push_back({static_cast<std::uint32_t>(k),
                                       static_cast<std::uint32_t>(end), bracket, backslash});
        k = end;
    }
}

void segmentsOf(std::size_t lineLength, const std::vector<ColourRun>& runs,
                const LineLayout& layout, SegmentScratch& scratch, std::vector<Segment>& out)
{
    out.clear();
    // With no runs, the whole line becomes one uncoloured segment.
    const std::size_t firstRun = runs.empty() ? lineLength : runs.front().begin;
    if (firstRun > 0)
        out.push_back({0, firstRun, false, 0});
    const std::vector<SpecialCluster>& specials = layout.specials;
    if (specials.empty() || runs.empty()) {
        for (const ColourRun& run : runs)
            out.push_back({run.begin, run.length, true, run.colour});
        return;
    }

    // Finds the run whose begin is the last one at or before position; position must not lie
    // before the first run, since std::prev is taken.
    const auto runColourAt = [&runs](std::size_t position) {
        const auto after =
            std::upper_bound(runs.begin(), runs.end(), position,
                             [](std::size_t p, const ColourRun& run) { return p < run.begin; });
        return std::prev(after)->colour;
    };
    const auto nextColouredStart = [&layout, lineLength](std::size_t position) -> std::size_t {
        const std::vector<std::uint32_t>& starts = layout.colouredStarts;
        const auto next = std::lower_bound(starts.begin(), starts.end(), position);
        return next == starts.end() ? lineLength : *next;
    };

    // A backslash takes the state of the next cluster that is not white space, which may be a
    // special cluster itself: work from the line's end.
    std::vector<SegmentState>& states = scratch.specialStates;
    states.assign(specials.size(), SegmentState{false, 0});
    for (std::size_t i = specials.size(); i-- > 0;) {
        const SpecialCluster& special = specials[i];
        if (!special.backslash)
            continue; // a bracket alone: uncoloured
        const std::size_t next = nextColouredStart(special.end);
        // With no coloured cluster after it, the backslash is uncoloured. If that cluster is the
        // next special, its state is copied from this backward pass, so a chain of backslashes, or
        // a backslash before a bracket, ends in one state.
        if (next >= lineLength)
            states[i] = {false, 0};
        else if (i + 1 < specials.size() && specials[i + 1].begin == next)
            states[i] = states[i + 1];
        else
            states[i] = {true, runColourAt(next)};
    }

    // Every run starts in its colour; a special cluster has its own state, which the white space
    // after it keeps up to the next cluster that is not white space, where the run's colour
    // comes back.
    std::vector<StatePoint>& points = scratch.points;
    points.clear();
    for (const ColourRun& run : runs)
        points.push_back({run.begin, {true, run.colour}, false});
    for (std::size_t i = 0; i < specials.size(); ++i) {
        points.push_back({specials[i].begin, states[i], true});
        const std::size_t next = nextColouredStart(specials[i].end);
        if (next < lineLength)
            points.push_back({next, {true, runColourAt(next)}, false});
    }
    // At one position, a special cluster's point sorts first and the loop keeps only the first
    // point there, so a special's state wins over a run starting at the same cluster.
    std::sort(points.begin(), points.end(), [](const StatePoint& a, const StatePoint& b) {
        return a.position != b.position ? a.position < b.position : a.special && !b.special;
    });
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && points[i].position == points[i - 1].position)
            continue;
        std::size_t end = lineLength;
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (points[j].position != points[i].position) {
                end = points[j].position;
                break;
            }
        }
        const SegmentState& state = points[i].state;
        // Neighbouring points in the same state merge: a run of colour A at 0 and a backslash at 3
        // taking A from the cluster at 5 give points 0, 3 and 5, all in A, and so one segment.
        if (!out.empty() && SegmentState{out.back().coloured, out.back().colour}.sameAs(state))
            out.back().length += end - points[i].position;
        else
            out.push_back(
                {points[i].position, end - points[i].position, state.coloured, state.colour});
    }
}

} // namespace rainquill::writing
