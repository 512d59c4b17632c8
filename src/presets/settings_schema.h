#pragma once

#include "settings_values/more_formats_settings.h"
#include "swatch/catalogue.h"
#include "swatch/colour.h"
#include "swatch/mix.h"
#include "swatch/ramp.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class QSettings;

namespace rainquill {

// The values kept between runs: the seven the window has always kept, as stored (signed 32-bit
// integers used as read), and those kept beside them under keys of their own, which a settings
// file without them leaves at these defaults. settingsSchema() says where each is kept.
struct StoredSettings
{
    // The style index of the seven, -1 for no selection. Stays within -1 to 6 also while the
    // ramp is chosen, so that a release without ramps reads the file as it always has.
    std::int32_t selectStyle = 0;
    std::array<std::int32_t, 6> colours{}; // slot n at n - 1, 0x00BBGGRR

    Mixing mixing = Mixing::Standard; // Mixing: "standard" or "oklab"
    // The colour chooser's custom colours, CustomColor1 ... CustomColor16, 0x00BBGGRR; none
    // where the chooser had left its own.
    std::array<std::optional<Colour>, 16> customColours{};
    bool autoConvert = false; // AutoConvert: "true" or "false"
    MoreFormatsSettings moreFormats;

    // The colour ramp (Ramp/Stops in the text form of rampText, Ramp/Down), kept also while a
    // style of the seven is chosen; Ramp/Chosen when it is the style shown.
    ColourRamp ramp = defaultRamp();
    bool rampChosen = false;

    // The ramp a first start offers: red, orange, yellow, green, blue, indigo, violet.
    static ColourRamp defaultRamp();
};

// The style the settings choose: kRampStyle for the ramp, else selectStyle.
int chosenStyle(const StoredSettings& settings);
// Chooses a style: kRampStyle chooses the ramp and leaves selectStyle as the style a release
// without ramps shows; any other index is selectStyle.
void setChosenStyle(StoredSettings& settings, int styleIndex);

// The word for a mixing in the settings file and on the converter's command line.
QString mixingName(Mixing mixing);
// The mixing a word names, exactly as mixingName writes it; nothing for any other word.
std::optional<Mixing> mixingNamed(const QString& name);

// Where the window keeps its settings and presets: the user's configuration folder,
// $XDG_CONFIG_HOME/Marrowfen on Linux, in QSettings' native format.
constexpr const char* kSettingsOrganization = "Marrowfen";
constexpr const char* kSettingsApplication = "BrindleboxPro11";

// $XDG_CONFIG_HOME/Marrowfen/BrindleboxPro11.conf (the registry on Windows), found without
// reading the file.
QString settingsFilePath();
// $XDG_CONFIG_HOME/Marrowfen/presets.json, or its place on other systems.
QString presetsFilePath();

// A value of the settings file that could not be used.
struct UnusableSetting
{
    enum class Reason {
        Missing,   // one of the seven is not there
        WrongType, // not a whole number, not a single text
        Invalid,   // of the right kind, but no value the program uses (out of range, unknown word)
    };
    QString key; // as in the file, with its group: "MoreFormats/MaxLength"
    Reason reason = Reason::Missing;
    QString found; // the value as the file has it; empty for Missing
};

// One key of the settings file.
struct SettingKey
{
    enum class Kind {
        Integer, // decimal digits with an optional minus sign, within [low, high]
        Flag,    // "true" or "false"
        Text,    // one text that `accepts` takes (any text when it is null)
        // The same, where commas belong to the text: unquoted ones, which QSettings reads as a
        // list, are taken as written.
        CommaText,
    };
    // A value as the program uses it: none (left out of the file), a number, a flag or a text.
    using Value = std::variant<std::monostate, std::int32_t, bool, QString>;

    const char* key; // with its group: "MoreFormats/MaxLength"
    Kind kind;
    std::int32_t low;  // Integer
    std::int32_t high; // Integer
    bool (*accepts)(const QString& text);
    const char* expected; // Text with `accepts`: what the text must be ("standard or oklab")
    Value fallback;       // what an absent or unusable value gives; written on a first start
    bool required;        // the seven the window has always kept: written always, read or missed
    bool colours;         // bears on the colours of a conversion (the converter reads these)
    int index;            // the element of an array of StoredSettings (Color1 is 0)
    void (*take)(StoredSettings& settings, int index, const Value& value);
    Value (*give)(const StoredSettings& settings, int index);
};

// Every key the program keeps, in the order they are read: SelectStyle, Color1 ... Color6, then
// those kept beside the seven.
const std::vector<SettingKey>& settingsSchema();

// The value as the settings file writes it: "0", "true", the text; empty for none.
QString settingValueText(const SettingKey::Value& value);
// What a key's values must be, in the converter's English: "a whole number from 0 to 16777215".
QString settingExpectation(const SettingKey& key);

// Reads every key of the schema from the store. A value that is missing (one of the seven), not
// of its kind, or outside what the program uses gives the key's fallback and is noted in
// `unusable`, in schema order.
StoredSettings readSettings(const QSettings& store, QList<UnusableSetting>& unusable);

// Sets every key in the store: the seven always, the others removed when at their fallback, so
// that a store of defaults holds nothing but the seven. Does not sync.
void writeSettings(QSettings& store, const StoredSettings& settings);

// The settings file read without ever writing it, and without waiting: only a regular file is
// opened, and that without blocking, so a pipe or device in its place is never waited on.
struct SettingsSnapshot
{
    bool found = false;      // something is at the path
    bool unreadable = false; // not a regular file, or it could not be read: nothing was read
    bool damaged = false;    // not wholly in the settings format; what could be read is used
    StoredSettings settings;
    QList<UnusableSetting> unusable;
};
SettingsSnapshot readSettingsSnapshot(const QString& path = settingsFilePath());

} // namespace rainquill
