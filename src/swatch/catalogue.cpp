#include "swatch/catalogue.h"

namespace rainquill {

namespace {
constexpr std::uint8_t slotBit(int slot)
{
    return static_cast<std::uint8_t>(1u << (slot - 1));
}
} // namespace

const std::array<StyleEntry, kStyleCount>& StyleCatalogue()
{
    static const std::array<StyleEntry, kStyleCount> catalogue = {{
        {"基本型一", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(3)), &PreviewStyle1},
        {"基本型二", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(4)), &PreviewStyle15},
        {"基本型三", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(6)), &PreviewStyle2},
        {"基本型四", 2, static_cast<std::uint8_t>(slotBit(3) | slotBit(4)), &PreviewStyle25},
        {"进阶型", 3, static_cast<std::uint8_t>(slotBit(1) | slotBit(2) | slotBit(3)),
         &PreviewStyle3},
        {"高阶型", 4, static_cast<std::uint8_t>(slotBit(1) | slotBit(3) | slotBit(4) | slotBit(6)),
         &PreviewStyle4},
        {"专业型", 6, 0x3F, &PreviewStyle5},
    }};
    return catalogue;
}

} // namespace rainquill
