/*
 * Works out which slots each catalogue style uses and rewrites slot colours from that list.
 * usedSlots asks the catalogue entry about each slot in turn, so its list is in ascending order;
 * reversing and filling both start from that list.
 */
#include "swatch/style_slots.h"

#include "swatch/catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rainquill {

namespace {

constexpr int kGridColumns = 3;

void requireStyle(int styleIndex)
{
    if (styleIndex < kNoStyle || styleIndex >= kStyleCount)
        throw std::out_of_range("style slots: no such style");
}

// The slot in the same row, mirrored left to right.
int mirroredSlot(int slot)
{
    const int row = (slot - 1) / kGridColumns;
    const int column = (slot - 1) % kGridColumns;
    // Slot 1 (row 0, column 0) gives 3 and slot 4 gives 6, while the middle slots 2 and 5 map to
    // themselves.
    return row * kGridColumns + (kGridColumns - 1 - column) + 1;
}

Colour& at(SlotColours& slots, int slot)
{
    return slots[std::size_t(slot - 1)];
}

} // namespace

std::vector<int> usedSlots(int styleIndex)
{
    requireStyle(styleIndex);
    std::vector<int> slots;
    if (styleIndex == kNoStyle)
        return slots;
    const StyleEntry& style = StyleCatalogue()[std::size_t(styleIndex)];
    for (int slot = 1; slot <= int(std::tuple_size<SlotColours>::value); ++slot) {
        if (style.usesSlot(slot))
            slots.push_back(slot);
    }
    return slots;
}

SlotColours reversedStyleColours(int styleIndex, const SlotColours& slots)
{
    const std::vector<int> used = usedSlots(styleIndex);
    const auto isUsed = [&used](int slot) {
        return std::find(used.begin(), used.end(), slot) != used.end();
    };
    // The any_of part stops a style that uses only middle slots from counting as pairs; a style
    // using 1 and 4 fails the first part because slot 3 is unused.
    const bool pairsAcross =
        std::all_of(used.begin(), used.end(),
                    [&](int slot) { return isUsed(mirroredSlot(slot)); }) &&
        std::any_of(used.begin(), used.end(), [](int slot) { return mirroredSlot(slot) != slot; });

    SlotColours result = slots;
    if (pairsAcross) {
        for (const int slot : used)
            at(result, slot) = slots[std::size_t(mirroredSlot(slot) - 1)];
    } else {
        for (std::size_t i = 0; i < used.size(); ++i)
            at(result, used[i]) = slots[std::size_t(used[used.size() - 1 - i] - 1)];
    }
    return result;
}

SlotColours fillStyleSlots(int styleIndex, const std::vector<Colour>& colours,
                           const SlotColours& slots)
{
    const std::vector<int> used = usedSlots(styleIndex);
    // With kNoStyle nothing is used, so any colour at all throws, while an empty list returns the
    // slots unchanged.
    if (colours.size() > used.size())
        throw std::invalid_argument("fillStyleSlots: more colours than the style uses");
    SlotColours result = slots;
    for (std::size_t i = 0; i < colours.size(); ++i)
        at(result, used[i]) = colours[i];
    return result;
}

} // namespace rainquill
