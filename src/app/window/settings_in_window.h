#pragma once

#include "app/colours/colour_slots.h"
#include "app/settings/settings_store.h"

#include <QCoreApplication>

class QComboBox;
class QWidget;

namespace rainquill {

// The settings kept between runs, as the window holds them: the six slot colours, the style, the
// mixing and the colour chooser's custom colours.
class WindowSettings
{
    Q_DECLARE_TR_FUNCTIONS(rainquill::MainWindow)

public:
    // What the window holds now, as it is stored: the slot colours, the style, the mixing and the
    // chooser's custom colours over `kept`, which has the rest.
    static StoredSettings current(const ColourSlots& colourSlots, const QComboBox* styleList,
                                  StoredSettings kept);
    // Puts stored values into the window: the style selected (none for an unknown index), the
    // slot colours, the mixing and the chooser's custom colours; repaints and converts nothing.
    static void apply(const StoredSettings& stored, ColourSlots& colourSlots, QComboBox* styleList);

    // Saves what the window holds. When that fails, asks whether to close anyway (staying is the
    // default); true when the window may close. Anything but a failed save is thrown on.
    static bool saveOrAskToClose(QWidget* window, const StoredSettings& settings);

    // The colour chooser's custom colours (shared by every chooser of the program); none where one
    // is still blank.
    static std::array<std::optional<Colour>, 16> chooserCustomColours();
    static void setChooserCustomColours(const std::array<std::optional<Colour>, 16>& colours);
};

} // namespace rainquill
