#pragma once

// The segments a target writes a line in, and the clusters Terraria's tags cannot hold as they
// are. Internal to the target writer.

#include "markup/grapheme_clusters.h"
#include "markup/line_runs.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rainquill::writing {

// A stretch of a line as a target writes it: inside a run's tags in its colour, or uncoloured
// between them.
struct Segment
{
    std::size_t begin;
    std::size_t length;
    bool coloured;
    Colour colour;
};

// A cluster that a target keeping brackets outside its tags cannot leave in a run as it is.
struct SpecialCluster
{
    std::uint32_t begin;
    std::uint32_t end;
    bool bracket;   // holds a ']': written uncoloured
    bool backslash; // ends in a backslash: written in the state of the cluster after it
};

// Where a coloured cluster of a line with special clusters takes its colour from: the run that
// holds `source`. Clusters of one stretch (coloured, with no uncoloured cluster between them)
// have ascending sources, so a step adds a segment to the stretch exactly where the colours of
// two neighbouring sources differ.
struct ColourSource
{
    std::uint32_t source;
    std::uint32_t stretch;
};

// What colouring a non-blank line with any step needs to know of its clusters.
struct LineLayout
{
    std::vector<std::uint32_t> colouredStarts; // colouredClusterStarts
    std::vector<SpecialCluster> specials;      // in order; only for bracketsOutsideTags
    std::vector<ColourSource> sources;         // findSources, when asked for
    std::vector<std::uint32_t> liveCodes;      // where the target's live codes start
};

// The distinct colour sources of a line with special clusters, stretch by stretch. White space
// takes the state of the cluster before it and so adds nothing; a backslash takes the state of
// the next cluster that is not white space; a bracket is uncoloured and ends a stretch.
void findSources(LineLayout& layout);

// Finds the layout of a non-blank line: where its coloured clusters start and, for a target that
// keeps brackets outside its tags, its special clusters. Not its sources (findSources).
void layoutOf(std::u16string_view line, bool bracketsOutsideTags, bool plainSpaces,
              GraphemeClusters& clusters, LineLayout& layout);

struct SegmentState
{
    bool coloured;
    Colour colour;

    bool sameAs(const SegmentState& other) const
    {
        return coloured == other.coloured && (!coloured || colour == other.colour);
    }
};

// Where a segment state starts: at a run, at a special cluster, or after one.
struct StatePoint
{
    std::size_t position;
    SegmentState state;
    bool special; // a special cluster's own state wins over others at the same position
};

// Scratch space for segmentsOf, kept from line to line.
struct SegmentScratch
{
    std::vector<SegmentState> specialStates;
    std::vector<StatePoint> points;
};

// The segments of a non-blank line of lineLength code units: white space before its first run
// (plainSpaces) uncoloured, then its runs. A target that keeps brackets outside its tags writes
// every cluster holding a ']' uncoloured, and every cluster ending in a backslash in the state of
// the cluster after it (uncoloured at the line's end), so that no tag ends in a backslash and no
// uncoloured backslash stands before a tag. With plainSpaces the state comes from the first
// cluster after it that is not white space, and white space takes the state of the cluster
// before it. The work grows with the runs and special clusters, not with the line's length.
void segmentsOf(std::size_t lineLength, const std::vector<ColourRun>& runs,
                const LineLayout& layout, SegmentScratch& scratch, std::vector<Segment>& out);

} // namespace rainquill::writing
