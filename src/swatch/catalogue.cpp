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
        {"基本型一", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(3)), &paintLeftToRight},
        {"基本型二", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(4)), &paintTopToBottom},
        {"基本型三", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(6)),
         &paintDiagonalFromTopLeft},
        {"基本型四", 2, static_cast<std::uint8_t>(slotBit(3) | slotBit(4)),
         &paintDiagonalFromTopRight},
        {"进阶型", 3, static_cast<std::uint8_t>(slotBit(1) | slotBit(2) | slotBit(3)),
         &paintThreeColourCurve},
        {"高阶型", 4, static_cast<std::uint8_t>(slotBit(1) | slotBit(3) | slotBit(4) | slotBit(6)),
         &paintFourCorners},
        {"专业型", 6, 0x3F, &paintTwoCurves},
    }};
    return catalogue;
}

} // namespace rainquill
