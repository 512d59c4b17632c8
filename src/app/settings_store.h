#pragma once

#include "swatch/colour.h"
#include "swatch/mix.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace rainquill {

// The choices of the "更多格式" tab, under the keys MoreFormats/...; absent keys give these.
struct MoreFormatsSettings
{
    QString target;             // Target: a converter --format name; empty for the tab's first
    unsigned formatting = 0;    // Bold, Italic, Underline, Strike: "true" or "false"
    bool plainSpaces = false;   // PlainSpaces
    std::int32_t maxLength = 0; // MaxLength, 0 for no limit
    QString templateOpen;       // TemplateOpen, TemplateClose, TemplateLineEnd
    QString templateClose;
    QString templateLineEnd;
};

// The values kept between runs: the seven the window has always kept, as stored (signed 32-bit
// integers used as read), and those kept beside them under keys of their own, which a settings
// file without them leaves at these defaults.
struct StoredSettings
{
    std::int32_t selectStyle = 0;          // style index, -1 for no selection
    std::array<std::int32_t, 6> colours{}; // slot n at n - 1, 0x00BBGGRR

    Mixing mixing = Mixing::Standard; // Mixing: "standard" or "oklab"
    // The colour chooser's custom colours, CustomColor1 ... CustomColor16, 0x00BBGGRR; none
    // where the chooser had left its own.
    std::array<std::optional<Colour>, 16> customColours{};
    bool autoConvert = false; // AutoConvert: "true" or "false"
    MoreFormatsSettings moreFormats;
};

// Where the settings live: the user's native settings file of Marrowfen/BrindleboxPro11
// ($XDG_CONFIG_HOME/Marrowfen/BrindleboxPro11.conf, the registry on Windows).
QString SettingsFileName();

// Reads the settings, creating them with seven zeros when there are none yet.
// Throws RainquillError: "Failed to get data for ' NAME '" (missing or unreadable),
// "Invalid data type for ' NAME '" (not a decimal 32-bit integer), or
// "Failed to set data for ' Color1 '" (the new store could not be written).
StoredSettings LoadSettings();

// Writes all seven values in one atomic replacement of the file.
// Throws RainquillError "Failed to set data for ' Color1 '" when it cannot be written, also when
// the store's lock cannot be taken within two seconds (as for the first write of LoadSettings).
void SaveSettings(const StoredSettings& settings);

} // namespace rainquill
