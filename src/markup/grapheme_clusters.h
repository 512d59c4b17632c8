#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct UBreakIterator;

namespace rainquill {

// Walks the extended grapheme clusters of a line (Unicode text segmentation, as ICU's character
// break iterator finds them): what a reader sees as one character, such as a letter with its
// accents, a flag, an emoji with its skin tone or a family joined by zero width joiners.
//
// Most text never needs the break iterator: between two code points whose Grapheme_Cluster_Break
// property is Other or Control there is a boundary whatever surrounds them (no rule of the
// segmentation keeps such a pair together), so in a stretch of such code points each is a cluster
// of its own. The iterator is opened at the first line that needs it and is given a line only
// when that line needs it.
class GraphemeClusters
{
public:
    // Throws std::runtime_error when ICU's property data cannot be read.
    GraphemeClusters();
    ~GraphemeClusters();
    GraphemeClusters(const GraphemeClusters&) = delete;
    GraphemeClusters& operator=(const GraphemeClusters&) = delete;

    // Starts on a line, which must stay unchanged and alive while its clusters are asked for.
    void setLine(std::u16string_view line);

    // For `start` the start of a cluster (0 or a cluster's end) below the line's length: the end
    // of the stretch from `start` in which every code point is a cluster of its own; `start`
    // itself when the cluster there may be longer. Never asks the break iterator.
    std::size_t singleCodePointClustersEnd(std::size_t start) const;

    // The end (one past the last code unit) of the cluster that starts at `start`, with the same
    // precondition.
    std::size_t clusterEnd(std::size_t start)
    {
        if (start >= m_singleFrom && start < m_singleTo)
            return start + unitsOfCodePointAt(start);
        m_singleFrom = start;
        m_singleTo = singleCodePointClustersEnd(start);
        if (start < m_singleTo)
            return start + unitsOfCodePointAt(start);
        return iteratorClusterEnd(start);
    }

    // The same answer from the break iterator alone, without the shortcut.
    std::size_t iteratorClusterEnd(std::size_t start);

    std::size_t unitsOfCodePointAt(std::size_t k) const
    {
        const char16_t unit = m_line[k];
        return unit >= 0xD800 && unit < 0xDC00 && k + 1 < m_line.size() &&
                       m_line[k + 1] >= 0xDC00 && m_line[k + 1] < 0xE000
                   ? 2
                   : 1;
    }

private:
    // Bit c is set when the BMP code point c, not a surrogate, stands alone
    // (Grapheme_Cluster_Break Other or Control), read once from ICU.
    const std::uint64_t* m_bmpStandsAlone;
    std::u16string_view m_line;
    // Every code point in [m_singleFrom, m_singleTo) is a cluster of its own.
    std::size_t m_singleFrom = 0;
    std::size_t m_singleTo = 0;
    UBreakIterator* m_iterator = nullptr;
    bool m_iteratorHasLine = false;
};

} // namespace rainquill
