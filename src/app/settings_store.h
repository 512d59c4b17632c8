#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace rainquill {

// The seven values kept between runs, as stored: signed 32-bit integers used as read.
struct StoredSettings
{
    std::int32_t selectStyle = 0;          // style index, -1 for no selection
    std::array<std::int32_t, 6> colours{}; // slot n at n - 1, 0x00BBGGRR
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
