#pragma once

#include "swatch/colour.h"
#include "swatch/mix.h"

#include <QList>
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
    std::int32_t maxLength = 0; // MaxLength, 0 for no limit: the whole text
    QString templateOpen;       // TemplateOpen, TemplateClose, TemplateLineEnd
    QString templateClose;
    QString templateLineEnd;
    std::int32_t maxLineLength = 0; // MaxLineLength, 0 for no limit: every line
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

// What stood in the way of the settings at start-up. None of it keeps the window from opening:
// whatever could not be read starts as on a first start, the store as found is set aside, and a
// fresh one is written.
struct SettingsProblem
{
    enum class Reason {
        Missing,   // "Failed to get data for ' NAME '"
        WrongType, // "Invalid data type for ' NAME '": not a whole number, not a single text
        Invalid,   // of the right kind, but no value the program uses (out of range, unknown word)
    };
    struct Value
    {
        QString key; // as in the file, with its group: "MoreFormats/MaxLength"
        Reason reason;
        QString found; // the value as the file has it, for Invalid
    };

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

// Reads the settings, creating them with seven zeros when there are none yet. Never throws for
// the store's sake: a value that is missing, not of its type, or outside what the program uses
// (a style outside -1 to 6, a colour outside 0 to 0xFFFFFF) keeps its first-start value; then the
// file as found is kept beside the store as BrindleboxPro11.conf.bad (.bad.2 and on when taken)
// and a fresh store is written with what was read. The problem says what happened.
LoadedSettings LoadSettings();

// Writes all seven values in one atomic replacement of the file.
// Throws RainquillError "Failed to set data for ' Color1 '" when it cannot be written, also when
// the store's lock cannot be taken within two seconds (LoadSettings's writes wait as long).
void SaveSettings(const StoredSettings& settings);

} // namespace rainquill
