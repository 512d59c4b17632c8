#pragma once

#include "app/settings/settings_store.h"

#include <future>

namespace rainquill {

// The parts of the start that need no display, done on another thread while the main thread makes
// the application object and the window: the font configuration read (the first caption's font
// needs it), started before the application object exists; the buttons' pictures drawn and the
// settings loaded, started once it does (a painter asks it for the default font; the settings
// file's lock speaks its name). Waits for its threads when it goes.
class EarlyStart
{
public:
    // Starts reading the font configuration.
    EarlyStart();
    EarlyStart(const EarlyStart&) = delete;
    EarlyStart& operator=(const EarlyStart&) = delete;
    ~EarlyStart();

    // Starts drawing the buttons' pictures (DrawButtonPictures), then loading the settings
    // (LoadSettings); once the application object exists.
    void startWithApplication();
    // The settings loaded, once they are; rethrows what loading them threw. Once only. Loads them
    // on the calling thread when no thread could be started for them.
    LoadedSettings takeSettings();

private:
    std::future<void> m_fonts;
    std::future<LoadedSettings> m_settings;
};

} // namespace rainquill
