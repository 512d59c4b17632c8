#pragma once

#include "swatch/ramp.h"
#include "swatch/renderers.h"

#include <QList>
#include <QString>

#include <optional>

namespace rainquill {

// A colour set kept under a name: the six slot colours, the style and the preview background,
// and a colour ramp when that is its style.
struct Preset
{
    // A saved preset's name as the user gave it; a built-in's stable English id ("rainbow"),
    // which the converter's --preset takes and which never changes with the language.
    QString name;
    SlotColours colours{}; // slot n at n - 1, 0x00BBGGRR
    int style = 0;         // 0 to 6, or -1 for none; with a ramp, the style shown without one
    Colour background = kWhite;
    // The preset's style is this ramp, when it has one.
    std::optional<ColourRamp> ramp = std::nullopt;
    // Built-ins only: the display name's source text, in Simplified Chinese, translated in the
    // context kPresetNameContext. Empty for a saved preset.
    const char* builtInName = nullptr;

    bool isBuiltIn() const { return builtInName != nullptr; }
    // What the window shows: a built-in's translated display name, a saved preset's name.
    QString displayName() const;

    friend bool operator==(const Preset& a, const Preset& b)
    {
        return a.name == b.name && a.colours == b.colours && a.style == b.style &&
               a.background == b.background && a.ramp == b.ramp && a.isBuiltIn() == b.isBuiltIn();
    }
    friend bool operator!=(const Preset& a, const Preset& b) { return !(a == b); }
};

// The translation context of the built-ins' display names (for the window's .ts files).
constexpr const char* kPresetNameContext = "Preset";

// The style index a preset chooses: kRampStyle with a ramp, else its style.
int presetStyle(const Preset& preset);

// The presets every user has, in menu order; they cannot be renamed or deleted.
const QList<Preset>& builtInPresets();

// The built-in "rainbow" ramp along a line: red, orange, yellow, green, blue, indigo, violet.
ColourRamp rainbowRamp();

} // namespace rainquill
