#include "app/startup/early_start.h"

#include "app/colours/button_pictures.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace rainquill {

EarlyStart::EarlyStart()
{
    // Read once for the whole process; the font database would otherwise read it (configuration
    // files and font caches) when the first control asks for its font. Without a thread to spare,
    // it does.
    try {
        m_fonts = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

// A future of std::async waits for its thread as it goes.
EarlyStart::~EarlyStart() = default;

void EarlyStart::startWithApplication()
{
    try {
        m_settings = std::async(std::launch::async, [] {
            DrawButtonPictures();
            return LoadSettings();
        });
    } catch (const std::system_error&) {
        // No thread to spare: takeSettings loads them itself.
    }
}

LoadedSettings EarlyStart::takeSettings()
{
    return m_settings.valid() ? m_settings.get() : LoadSettings();
}

} // namespace rainquill
