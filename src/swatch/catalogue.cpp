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
        {"基本型一", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(3)), &paintLeftToRight,
         &paintLeftToRight},
        {"基本型二", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(4)), &paintTopToBottom,
         &paintTopToBottom},
        {"基本型三", 2, static_cast<std::uint8_t>(slotBit(1) | slotBit(6)),
         &paintDiagonalFromTopLeft, &paintDiagonalFromTopLeft},
        {"基本型四", 2, static_cast<std::uint8_t>(slotBit(3) | slotBit(4)),
         &paintDiagonalFromTopRight, &paintDiagonalFromTopRight},
        {"进阶型", 3, static_cast<std::uint8_t>(slotBit(1) | slotBit(2) | slotBit(3)),
         &paintThreeColourCurve, &paintThreeColourCurve},
        {"高阶型", 4, static_cast<std::uint8_t>(slotBit(1) | slotBit(3) | slotBit(4) | slotBit(6)),
         &paintFourCorners, &paintFourCorners},
        {"专业型", 6, 0x3F, &paintTwoCurves, &paintTwoCurves},
    }};
    return catalogue;
}

} // namespace rainquill
