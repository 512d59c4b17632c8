/*
 * Ties the six slot buttons, the background button, the ramp editor and the swatch view together.
 * Colours are read back from the buttons and the ramp from its editor. Only the swatch raster and
 * the mixing live here, and paint redraws the raster and then copies it into the view.
 */
#include "app/colours/colour_slots.h"

#include "swatch/catalogue.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace rainquill {

ColourSlots::ColourSlots(const std::array<ColourButton*, 6>& slotButtons,
                         ColourButton* backgroundButton, RampEditor* rampEditor,
                         QLabel* swatchView)
    : m_slotButtons(slotButtons), m_backgroundButton(backgroundButton), m_rampEditor(rampEditor),
      m_swatchView(swatchView)
{}

Colour ColourSlots::colour(int slot) const
{
    return slotButton(slot)->colour();
}

SlotColours ColourSlots::colours() const
{
    SlotColours colours{};
    // Slot n sits at index n - 1, both here and in setColours.
    for (int slot = 1; slot <= 6; ++slot)
        colours[std::size_t(slot - 1)] = colour(slot);
    return colours;
}

Colour ColourSlots::background() const
{
    return m_backgroundButton->colour();
}

bool ColourSlots::isSlotButton(const ColourButton* button) const
{
    return std::find(m_slotButtons.begin(), m_slotButtons.end(), button) != m_slotButtons.end();
}

void ColourSlots::setColour(ColourButton* button, Colour colour)
{
    // Only a hand-edited store holds colours with bits above the 24th; the glyph has no room for
    // them, so they are dropped here and the colour shown is the colour kept.
    button->setColour(colour & 0xFFFFFFu);
}

void ColourSlots::setColours(const SlotColours& colours)
{
    for (int slot = 1; slot <= 6; ++slot)
        setColour(slot, colours[std::size_t(slot - 1)]);
}

void ColourSlots::enableFor(int styleIndex)
{
    // An index outside the catalogue disables all six buttons rather than reaching into the
    // catalogue.
    const bool known = styleIndex >= 0 && styleIndex < kStyleCount;
    for (int slot = 1; slot <= 6; ++slot)
        slotButton(slot)->setEnabled(known &&
                                     StyleCatalogue()[std::size_t(styleIndex)].usesSlot(slot));
}

void ColourSlots::clearSwatch()
{
    m_swatch.rectangle(0, 0, m_swatch.width(), m_swatch.height(), kBlack, kBlack);
    showSwatch();
}

void ColourSlots::paint(int styleIndex)
{
    // The ramp style is tested before the catalogue range; any other index returns before
    // showSwatch, so the view keeps its last picture.
    if (styleIndex == kRampStyle)
        paintRamp(m_swatch, ramp(), m_mixing);
    else if (styleIndex >= 0 && styleIndex < kStyleCount)
        paintStyle(styleIndex, m_swatch, colours(), m_mixing);
    else
        return;
    showSwatch();
}

void ColourSlots::showSwatch()
{
    // The whole raster becomes a new image and pixmap each time it is shown.
    m_swatchView->setPixmap(QPixmap::fromImage(ToImage(m_swatch)));
}

} // namespace rainquill
