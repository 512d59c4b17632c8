/*
 * Converts a mixing to its word in the settings file and back, and builds the presets file path
 * under the user's configuration folder.
 */
#include "presets/window_settings.h"

#include <QStandardPaths>

namespace rainquill {

namespace {
constexpr const char* kStandardName = "standard";
constexpr const char* kOklabName = "oklab";
} // namespace

QString mixingName(Mixing mixing)
{
    return QString::fromLatin1(mixing == Mixing::Oklab ? kOklabName : kStandardName);
}

std::optional<Mixing> mixingNamed(const QString& name)
{
    // Matching is exact and case-sensitive, so "Oklab" or " oklab" gives nothing; only the two
    // words mixingName writes are read back.
    if (name == QLatin1String(kStandardName))
        return Mixing::Standard;
    if (name == QLatin1String(kOklabName))
        return Mixing::Oklab;
    return std::nullopt;
}

QString presetsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(kSettingsOrganization) + QLatin1String("/presets.json");
}

} // namespace rainquill
