#pragma once

#include "presets/settings_schema.h"

#include <QList>
#include <QString>

namespace rainquill {

// What stood in the way of the settings at start-up. None of it keeps the window from opening:
// whatever could not be read starts as on a first start, the store as found is set aside, and a
// fresh one is written.
struct SettingsProblem
{
    // Missing is told as "Failed to get data for ' NAME '", WrongType as "Invalid data type for
    // ' NAME '".
    using Reason = UnusableSetting::Reason;
    using Value = UnusableSetting;

    QString fileName;
    bool unreadable = false; // nothing could be read: a folder or other non-file, or no access
    bool damaged = false;    // not wholly in the settings format; what could be read is used
    QList<Value> values;     // the values that could not be used, in the order they are read
    // Where the store as found was moved; empty when that failed (the store then stays as it is,
    // and the close replaces it).
    QString keptAs;
    // "Failed to set data for ' Color1 '" when the fresh store, or a first start's, could not be
    // written.
    QString writeFailure;

    bool readFailed() const { return unreadable || damaged || !values.isEmpty(); }
    bool any() const { return readFailed() || !writeFailure.isEmpty(); }
};

struct LoadedSettings
{
    StoredSettings settings;
    SettingsProblem problem;
};

// Where the settings live: the user's native settings file of Marrowfen/BrindleboxPro11
// ($XDG_CONFIG_HOME/Marrowfen/BrindleboxPro11.conf, the registry on Windows). Found without
// reading the file.
QString SettingsFileName();

// Reads the settings (settingsSchema()), creating them with seven zeros when there are none yet.
// Never throws for the store's sake: a value that is missing, not of its type, or outside what
// the program uses (a style outside -1 to 6, a colour outside 0 to 0xFFFFFF) keeps its
// first-start value; then the file as found is kept beside the store as BrindleboxPro11.conf.bad
// (.bad.2 and on when taken) and a fresh store is written with what was read. The problem says
// what happened.
LoadedSettings LoadSettings();

// Writes the seven values and those kept beside them in one atomic replacement of the file.
// Throws RainquillError "Failed to set data for ' Color1 '" when it cannot be written, also when
// the store's lock cannot be taken within two seconds (LoadSettings's writes wait as long).
void SaveSettings(const StoredSettings& settings);

} // namespace rainquill
