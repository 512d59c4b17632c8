#pragma once

#include "swatch/mix.h"

#include <QString>

#include <optional>

namespace rainquill {

// What the window keeps in the user's configuration folder, $XDG_CONFIG_HOME/Marrowfen on Linux:
// its settings (QSettings, native format) and the presets file. The converter reads both.
constexpr const char* kSettingsOrganization = "Marrowfen";
constexpr const char* kSettingsApplication = "BrindleboxPro11";

// The settings' keys: Color1 ... Color6 and SelectStyle as the window has always kept them, and
// Mixing, "standard" or "oklab" (absent: standard).
constexpr const char* kColourKeys[6] = {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6"};
constexpr const char* kStyleKey = "SelectStyle";
constexpr const char* kMixingKey = "Mixing";

// The word for a mixing in the settings file and on the converter's command line.
QString mixingName(Mixing mixing);
// The mixing a word names, exactly as mixingName writes it; nothing for any other word.
std::optional<Mixing> mixingNamed(const QString& name);

// $XDG_CONFIG_HOME/Marrowfen/presets.json, or its place on other systems.
QString presetsFilePath();

} // namespace rainquill
