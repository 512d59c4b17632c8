/*
 * Holds the seven styles in list order, each with a translatable caption, slot count, slot mask
 * and renderers, plus the ramp's caption; the table is built once, on the first call, and shared
 * by every caller.
 */
#include "swatch/catalogue.h"

// Marks the captions for the window's translations; the engine keeps them as they are.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace rainquill {

namespace {
// Slot n maps to bit n - 1, for slots 1 to 6: slot 3 gives 1 << 2 = 0x04.
constexpr std::uint8_t slotBit(int slot)
{
    return static_cast<std::uint8_t>(1u << (slot - 1));
}
} // namespace

const std::array<StyleEntry, kStyleCount>& StyleCatalogue()
{
    // In each entry, renderer and paint name the same function, and colourCount equals the number
    // of bits set in the mask; the last style uses all six slots, so its mask is 0x3F.
    static const std::array<StyleEntry, kStyleCount> catalogue = {{
        {QT_TRANSLATE_NOOP("StyleCatalogue", "基本型一"), 2,
         static_cast<std::uint8_t>(slotBit(1) | slotBit(3)), &paintLeftToRight, &paintLeftToRight},
        {QT_TRANSLATE_NOOP("StyleCatalogue", "基本型二"), 2,
         static_cast<std::uint8_t>(slotBit(1) | slotBit(4)), &paintTopToBottom, &paintTopToBottom},
        {QT_TRANSLATE_NOOP("StyleCatalogue", "基本型三"), 2,
         static_cast<std::uint8_t>(slotBit(1) | slotBit(6)), &paintDiagonalFromTopLeft,
         &paintDiagonalFromTopLeft},
        {QT_TRANSLATE_NOOP("StyleCatalogue", "基本型四"), 2,
         static_cast<std::uint8_t>(slotBit(3) | slotBit(4)), &paintDiagonalFromTopRight,
         &paintDiagonalFromTopRight},
        {QT_TRANSLATE_NOOP("StyleCatalogue", "进阶型"), 3,
         static_cast<std::uint8_t>(slotBit(1) | slotBit(2) | slotBit(3)), &paintThreeColourCurve,
         &paintThreeColourCurve},
        {QT_TRANSLATE_NOOP("StyleCatalogue", "高阶型"), 4,
         static_cast<std::uint8_t>(slotBit(1) | slotBit(3) | slotBit(4) | slotBit(6)),
         &paintFourCorners, &paintFourCorners},
        {QT_TRANSLATE_NOOP("StyleCatalogue", "专业型"), 6, 0x3F, &paintTwoCurves, &paintTwoCurves},
    }};
    return catalogue;
}

const char* RampStyleCaption()
{
    // Marked for translation in the same context as the seven, but returned as written.
    return QT_TRANSLATE_NOOP("StyleCatalogue", "多色渐变");
}

} // namespace rainquill
