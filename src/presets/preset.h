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
// The longest name a preset keeps, in characters (Unicode code points).
constexpr int kPresetNameMaxLength = 64;

// A name as presets keep it, on import and on save: a tab, a line break or another control
// character that spaces becomes one space (several in a row one), other control characters and
// the characters that override or embed a writing direction are dropped, spaces at the ends are
// trimmed, and a name longer than maxLength code points is cut there (never inside a character
// that is drawn as one, such as an emoji with its skin tone). May give an empty name.
QString cleanPresetName(const QString& name, int maxLength = kPresetNameMaxLength);

// What a preset whose name is nothing once cleaned is called instead, in the window's language.
QString unnamedPresetName();

// A file name for a file holding the preset of that name: the name with the characters that file
// systems refuse or give meaning to ("/", "\", ":", "*", "?", "\"", "<", ">", "|", control
// characters) as "_", no dot or space at the ends, at most 200 bytes in UTF-8 before ".json";
// "presets.json" for a name that leaves nothing.
QString presetFileName(const QString& name);

} // namespace rainquill
