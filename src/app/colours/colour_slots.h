#pragma once

#include "app/colours/colour_button.h"
#include "app/colours/ramp_editor.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <QObject>

#include <array>

class QLabel;

namespace rainquill {

// The six slot colours, the colour ramp, the preview's background colour and the gradient swatch
// painted from the slots or the ramp. Each colour is held by its button (ColourButton::colour()),
// the ramp by its editor, the swatch here, shown in the swatch view at every repaint.
class ColourSlots
{
public:
    ColourSlots(const std::array<ColourButton*, 6>& slotButtons, ColourButton* backgroundButton,
                RampEditor* rampEditor, QLabel* swatchView);

    // Slot n, 1 to 6.
    Colour colour(int slot) const;
    SlotColours colours() const;
    Colour background() const;
    ColourButton* slotButton(int slot) const { return m_slotButtons.at(std::size_t(slot - 1)); }
    ColourButton* backgroundButton() const { return m_backgroundButton; }
    bool isSlotButton(const ColourButton* button) const;

    // Holds the colour in the button (a slot's or the background's); repaints nothing.
    void setColour(ColourButton* button, Colour colour);
    void setColour(int slot, Colour colour) { setColour(slotButton(slot), colour); }
    void setColours(const SlotColours& colours);

    const ColourRamp& ramp() const { return m_rampEditor->ramp(); }
    // Shows the ramp in its editor; repaints nothing.
    // Precondition: its stops are a ramp (std::invalid_argument otherwise).
    void setRamp(const ColourRamp& ramp) { m_rampEditor->setRamp(ramp); }
    RampEditor* rampEditor() const { return m_rampEditor; }

    // Enables the buttons of the slots the style uses, and only those (none for no style).
    void enableFor(int styleIndex);

    const Raster& swatch() const { return m_swatch; }
    // Fills the swatch black, as before any style is painted.
    void clearSwatch();
    // Repaints the swatch for the style from the slot colours, or for kRampStyle from the ramp; no
    // style leaves it as it is.
    void paint(int styleIndex);
    // How paint mixes the colours; standard until told otherwise. Repaints nothing.
    void setMixing(Mixing mixing)
    {
        m_mixing = mixing;
        m_rampEditor->setMixing(mixing);
    }
    Mixing mixing() const { return m_mixing; }

private:
    void showSwatch();

    std::array<ColourButton*, 6> m_slotButtons;
    ColourButton* m_backgroundButton;
    RampEditor* m_rampEditor;
    QLabel* m_swatchView;
    Raster m_swatch{kSwatchSide, kSwatchSide};
    Mixing m_mixing = Mixing::Standard;
};

} // namespace rainquill
