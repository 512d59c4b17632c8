#include "app/early_start.h"

#include "app/button_pictures.h"

#include <fontconfig/fontconfig.h>

namespace rainquill {

EarlyStart::EarlyStart()
    // Read once for the whole process; the font database would otherwise read it (configuration
    // files and font caches) when the first control asks for its font.
    : m_fonts(std::async(std::launch::async, [] { FcInit(); }))
{}

// A future of std::async waits for its thread as it goes.
EarlyStart::~EarlyStart() = default;

void EarlyStart::startWithApplication()
{
    m_settings = std::async(std::launch::async, [] {
        DrawButtonPictures();
        return LoadSettings();
    });
}

LoadedSettings EarlyStart::takeSettings()
{
    return m_settings.get();
}

} // namespace rainquill
