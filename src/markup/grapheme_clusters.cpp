#include "markup/grapheme_clusters.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace rainquill {

namespace {

constexpr std::size_t kBmpSize = 0x10000;
using BmpBits = std::array<std::uint64_t, kBmpSize / 64>;

void throwOnFailure(UErrorCode status, const char* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

bool propertyStandsAlone(UChar32 c)
{
    const auto value = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return value == U_GCB_OTHER || value == U_GCB_CONTROL;
}

// ICU's property for the BMP, read once (a fraction of a millisecond), so that the common case
// costs a bit test per code unit instead of a library call. Surrogates are left out: their bits
// are clear, and a lookup that finds a clear bit looks at surrogates once more.
const BmpBits& bmpStandsAlone()
{
    static const BmpBits bits = [] {
        BmpBits b{};
        for (UChar32 c = 0; c < static_cast<UChar32>(kBmpSize); ++c) {
            if ((c < 0xD800 || c >= 0xE000) && propertyStandsAlone(c))
                b[static_cast<std::size_t>(c) >> 6] |= std::uint64_t{1} << (c & 63);
        }
        return b;
    }();
    return bits;
}

} // namespace

GraphemeClusters::GraphemeClusters() : m_bmpStandsAlone(bmpStandsAlone().data()) {}

GraphemeClusters::~GraphemeClusters()
{
    if (m_iterator)
        ubrk_close(m_iterator);
}

void GraphemeClusters::setLine(std::u16string_view line)
{
    m_line = line;
    m_singleFrom = 0;
    m_singleTo = 0;
    m_iteratorHasLine = false;
}

std::size_t GraphemeClusters::singleCodePointClustersEnd(std::size_t start) const
{
    const char16_t* const units = m_line.data();
    const std::size_t n = m_line.size();
    const std::uint64_t* const bits = m_bmpStandsAlone;
    // Each code point of a stretch that stands alone is a cluster of its own, except the last one
    // when the stretch ends before the line does: what follows may belong to it.
    std::size_t last = start;
    std::size_t k = start;
    const auto standsAlone = [bits](char16_t unit) { return (bits[unit >> 6] >> (unit & 63)) & 1; };
    while (k < n) {
        // Four at a time while all four stand alone: one branch instead of four.
        while (n - k >= 4 && (standsAlone(units[k]) & standsAlone(units[k + 1]) &
                              standsAlone(units[k + 2]) & standsAlone(units[k + 3])) != 0) {
            last = k + 3;
            k += 4;
        }
        if (k >= n)
            break;
        const char16_t unit = units[k];
        if (standsAlone(unit)) {
            last = k++;
            continue;
        }
        if (unit < 0xD800 || unit >= 0xE000)
            return last;
        // A surrogate: a pair is looked up as its code point, a lone one as the code point it
        // stands for, as in the break iterator.
        const std::size_t length = unitsOfCodePointAt(k);
        const UChar32 c = length == 1 ? unit
                                      : 0x10000 + ((static_cast<UChar32>(unit) - 0xD800) << 10) +
                                            (static_cast<UChar32>(units[k + 1]) - 0xDC00);
        if (!propertyStandsAlone(c))
            return last;
        last = k;
        k += length;
    }
    return n;
}

std::size_t GraphemeClusters::iteratorClusterEnd(std::size_t start)
{
    if (!m_iteratorHasLine) {
        if (m_line.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("a line of more than 2147483647 UTF-16 code units");
        UErrorCode status = U_ZERO_ERROR;
        if (!m_iterator) {
            // The root locale: no language tailors grapheme clusters.
            UBreakIterator* iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
            throwOnFailure(status, "ICU's character break iterator");
            m_iterator = iterator;
        }
        ubrk_setText(m_iterator, m_line.data(), static_cast<std::int32_t>(m_line.size()), &status);
        throwOnFailure(status, "ICU's character break iterator");
        m_iteratorHasLine = true;
    }
    const std::int32_t end = ubrk_following(m_iterator, static_cast<std::int32_t>(start));
    return end == UBRK_DONE ? m_line.size() : static_cast<std::size_t>(end);
}

} // namespace rainquill
