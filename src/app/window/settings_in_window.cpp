/*
 * Carries the settings kept between runs between the window's controls and a StoredSettings value,
 * and saves them when the window closes. current copies the six colour slots, the style list's
 * index, the mixing, the ramp and QColorDialog's program-wide custom colours into the settings it
 * is given. apply writes the same set back, with fallbacks for the style and the ramp.
 * saveOrAskToClose writes the settings and, when that throws, lets the user choose between closing
 * unsaved and staying.
 */
#include "app/window/settings_in_window.h"

#include "app/window/exception_box.h"
#include "app/settings/rainquill_error.h"
#include "app_info.h"
#include "swatch/catalogue.h"

#include <QColorDialog>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace rainquill {

namespace {

// What the chooser shows in a custom colour no one has set; such a one is not kept.
constexpr Colour kBlankCustomColour = kWhite;

} // namespace

// `stored` is taken by value, so every field this does not set passes through as the caller gave
// it.
StoredSettings WindowSettings::current(const ColourSlots& colourSlots, const QComboBox* styleList,
                                       StoredSettings stored)
{
    // Slots are numbered 1 to 6 and land at indices 0 to 5 of the stored array.
    for (int slot = 1; slot <= 6; ++slot)
        stored.colours[std::size_t(slot - 1)] = static_cast<std::int32_t>(colourSlots.colour(slot));
    setChosenStyle(stored, styleList->currentIndex());
    stored.mixing = colourSlots.mixing();
    stored.ramp = colourSlots.ramp();
    stored.customColours = chooserCustomColours();
    return stored;
}

void WindowSettings::apply(const StoredSettings& stored, ColourSlots& colourSlots,
                           QComboBox* styleList)
{
    // The ramp's entry, when the list has one; else the style kept beside it.
    int style = chosenStyle(stored);
    // Example: with five entries, a chosen style of 7 falls back to selectStyle. If that is 2,
    // entry 2 is selected; if it is also out of range, kNoStyle is set. A negative chosen style is
    // not replaced and ends as kNoStyle.
    if (style >= styleList->count())
        style = stored.selectStyle;
    const bool known = style >= 0 && style < styleList->count();
    styleList->setCurrentIndex(known ? style : kNoStyle);
    for (int slot = 1; slot <= 6; ++slot)
        colourSlots.setColour(slot, static_cast<Colour>(stored.colours[std::size_t(slot - 1)]));
    colourSlots.setMixing(stored.mixing);
    colourSlots.setRamp(checkRamp(stored.ramp.stops) ? StoredSettings::defaultRamp() : stored.ramp);
    setChooserCustomColours(stored.customColours);
}

std::array<std::optional<Colour>, 16> WindowSettings::chooserCustomColours()
{
    std::array<std::optional<Colour>, 16> colours{};
    const int count = std::min(QColorDialog::customCount(), int(colours.size()));
    for (int i = 0; i < count; ++i) {
        const Colour colour = FromQColor(QColorDialog::customColor(i));
        // A custom colour equal to the blank colour is kept as empty, so it reads back as blank.
        if (colour != kBlankCustomColour)
            colours[std::size_t(i)] = colour;
    }
    return colours;
}

void WindowSettings::setChooserCustomColours(const std::array<std::optional<Colour>, 16>& colours)
{
    // Only as many entries as both QColorDialog and the array have are written; empty ones are set
    // to the blank colour.
    const int count = std::min(QColorDialog::customCount(), int(colours.size()));
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(
            i, ToQColor(colours[std::size_t(i)].value_or(kBlankCustomColour)));
}

bool WindowSettings::saveOrAskToClose(QWidget* window, const StoredSettings& settings)
{
    try {
        SaveSettings(settings);
        return true;
    } catch (...) {
        // Settings that cannot be written must not keep the user from closing the program; the
        // stored ones are left as they were.
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                        tr("设置无法保存。") + u'\n' + ExceptionBoxText(CurrentExceptionMessage()),
                        QMessageBox::NoButton, window);
        box.setInformativeText(tr("是否不保存设置，直接关闭窗口？"));
        QPushButton* close = box.addButton(tr("不保存并关闭"), QMessageBox::DestructiveRole);
        close->setObjectName(QStringLiteral("closeWithoutSavingButton"));
        QPushButton* stay = box.addButton(tr("取消"), QMessageBox::RejectRole);
        stay->setObjectName(QStringLiteral("stayButton"));
        // Staying is both the default and the escape button, so Enter, Esc or closing the box
        // return false; only the close button returns true.
        box.setDefaultButton(stay);
        box.setEscapeButton(stay);
        box.exec();
        return box.clickedButton() == close;
    }
}

} // namespace rainquill
