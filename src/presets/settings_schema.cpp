/*
 * Describes each key the program keeps in QSettings as a row of one table. A row gives the key's
 * name, kind, range or check, default, whether it must be present, and a take and a give function
 * that move its value into and out of a StoredSettings member. settingsSchema builds the table
 * once; readSettings walks it, interpreting each stored value and recording why an unusable one
 * was refused before falling back to the default, and writeSettings walks it the other way.
 * readSettingsSnapshot reads a settings file only when a regular file stands at the path, parsing
 * a temporary copy with QSettings. The file also holds the mixing names, the choice between a
 * style index and the ramp, and the settings and presets file paths.
 */
#include "presets/settings_schema.h"

#include "markup/output_targets.h"
#include "presets/preset.h"
#include "swatch/catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rainquill {

namespace {

constexpr const char* kStandardName = "standard";
constexpr const char* kOklabName = "oklab";
// The largest 24-bit colour value, the upper bound of every colour key.
constexpr std::int32_t kColourMax = 0xFFFFFF;

using Value = SettingKey::Value;
using Kind = SettingKey::Kind;

// A plain text of decimal digits with an optional minus sign that fits 32 bits; lists, byte
// arrays and anything else the file may hold are refused. (Values written in this run are still
// held as the integers they were written as.)
std::optional<std::int32_t> parseInt32(const QVariant& value)
{
    // A value set in this run is still an Int and is taken as it is.
    if (value.typeId() == QMetaType::Int)
        return static_cast<std::int32_t>(value.toInt());
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    // One optional leading minus only, so "-" alone, "+5", " 5" and "1e3" are all refused.
    const qsizetype firstDigit = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == firstDigit)
        return std::nullopt;
    for (qsizetype i = firstDigit; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // A digit string too long for a qlonglong fails ok; the range check then refuses 2147483648
    // and anything else outside 32 bits.
    const qlonglong number = text.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

QString foundText(const QVariant& value)
{
    // A value read back as a list is shown joined with commas.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString();
}

// The value of one key as the program uses it; nothing, with the reason, when it cannot be used.
std::optional<Value> interpret(const SettingKey& key, const QVariant& stored,
                               UnusableSetting::Reason& reason)
{
    // The reason starts at WrongType and becomes Invalid once the value's type is right, so it
    // tells which check refused the value.
    reason = UnusableSetting::Reason::WrongType;
    if (key.kind == Kind::Integer) {
        const std::optional<std::int32_t> number = parseInt32(stored);
        if (!number)
            return std::nullopt;
        reason = UnusableSetting::Reason::Invalid;
        // For example, "SelectStyle" stored as "99" parses but lies outside its range, so it is
        // Invalid, not WrongType.
        if (*number < key.low || *number > key.high)
            return std::nullopt;
        return Value(*number);
    }
    QString text;
    if (stored.typeId() == QMetaType::QString)
        text = stored.toString();
    else if (key.kind == Kind::CommaText && stored.typeId() == QMetaType::QStringList)
        text = stored.toStringList().join(QLatin1Char(','));
    else
        return std::nullopt;
    reason = UnusableSetting::Reason::Invalid;
    if (key.kind == Kind::Flag) {
        // Only the exact texts "true" and "false" count; "1" or "True" is Invalid.
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            return Value(text == QLatin1String("true"));
        return std::nullopt;
    }
    // A key without a check accepts any text.
    if (key.accepts && !key.accepts(text))
        return std::nullopt;
    return Value(text);
}

bool isMixingName(const QString& text)
{
    // True only for "standard" and "oklab".
    return mixingNamed(text).has_value();
}

// The targets the window's fifth tab offers are those the engine's table marks for the window:
// a converter-only name there would be replaced by the tab's first target without a word.
bool isWindowTargetName(const QString& text)
{
    // The empty default is accepted.
    if (text.isEmpty())
        return true;
    const OutputTarget* target = findOutputTarget(text.toStdString());
    return target && target->inWindow;
}

bool isRampText(const QString& text)
{
    // Accepted when parseRamp reports no problem.
    return !parseRamp(text.toStdString()).problem;
}

template <typename T> const T& as(const Value& value)
{
    // std::get throws if the value holds another alternative; each take gets either what interpret
    // made for the key's kind or the key's fallback.
    return std::get<T>(value);
}

// The keys' table. Each row reads and writes its own member of StoredSettings, so that a key's
// name, kind, range and default are written here once.
std::vector<SettingKey> buildSchema()
{
    std::vector<SettingKey> keys;
    // The three helpers fill SettingKey in its field order: integers carry a range, flags default
    // to false and are never required, and texts have no range and index 0.
    const auto integer = [&keys](const char* name, std::int32_t low, std::int32_t high,
                                 Value fallback, bool required, bool colours, int index, auto take,
                                 auto give) {
        keys.push_back({name, Kind::Integer, low, high, nullptr, nullptr, fallback, required,
                        colours, index, take, give});
    };
    const auto flag = [&keys](const char* name, bool colours, int index, auto take, auto give) {
        keys.push_back({name, Kind::Flag, 0, 0, nullptr, nullptr, Value(false), false, colours,
                        index, take, give});
    };
    const auto text = [&keys](const char* name, Kind kind, bool (*accepts)(const QString&),
                              const char* expected, Value fallback, bool colours, auto take,
                              auto give) {
        keys.push_back(
            {name, kind, 0, 0, accepts, expected, fallback, false, colours, 0, take, give});
    };

    // The seven the window has always kept.
    integer(
        "SelectStyle", kNoStyle, kStyleCount - 1, Value(0), true, true, 0,
        [](StoredSettings& s, int, const Value& v) { s.selectStyle = as<std::int32_t>(v); },
        [](const StoredSettings& s, int) { return Value(s.selectStyle); });
    // The six required colour keys share one take and one give; the index n passed in picks the
    // member.
    static const char* const colourKeys[] = {"Color1", "Color2", "Color3",
                                             "Color4", "Color5", "Color6"};
    for (int i = 0; i < 6; ++i)
        integer(
            colourKeys[i], 0, kColourMax, Value(0), true, true, i,
            [](StoredSettings& s, int n, const Value& v) {
                s.colours[std::size_t(n)] = as<std::int32_t>(v);
            },
            [](const StoredSettings& s, int n) { return Value(s.colours[std::size_t(n)]); });

    // Kept beside them.
    text(
        "Mixing", Kind::Text, isMixingName, "standard or oklab",
        Value(QString::fromLatin1(kStandardName)), true,
        [](StoredSettings& s, int, const Value& v) {
            s.mixing = mixingNamed(as<QString>(v)).value_or(Mixing::Standard);
        },
        [](const StoredSettings& s, int) { return Value(mixingName(s.mixing)); });
    // Sixteen optional custom colours with an empty Value as fallback, so writeSettings removes
    // the key of an empty slot.
    static const char* const customKeys[] = {
        "CustomColor1",  "CustomColor2",  "CustomColor3",  "CustomColor4",
        "CustomColor5",  "CustomColor6",  "CustomColor7",  "CustomColor8",
        "CustomColor9",  "CustomColor10", "CustomColor11", "CustomColor12",
        "CustomColor13", "CustomColor14", "CustomColor15", "CustomColor16"};
    for (int i = 0; i < 16; ++i)
        integer(
            customKeys[i], 0, kColourMax, Value(), false, false, i,
            [](StoredSettings& s, int n, const Value& v) {
                // Anything but an integer, the empty fallback included, clears the slot.
                s.customColours[std::size_t(n)] =
                    std::holds_alternative<std::int32_t>(v)
                        ? std::optional<Colour>(Colour(as<std::int32_t>(v)))
                        : std::nullopt;
            },
            [](const StoredSettings& s, int n) {
                const std::optional<Colour> c = s.customColours[std::size_t(n)];
                return c ? Value(std::int32_t(*c)) : Value();
            });
    flag(
        "AutoConvert", false, 0,
        [](StoredSettings& s, int, const Value& v) { s.autoConvert = as<bool>(v); },
        [](const StoredSettings& s, int) { return Value(s.autoConvert); });

    text(
        "MoreFormats/Target", Kind::Text, isWindowTargetName, "a --format name the window offers",
        Value(QString()), false,
        [](StoredSettings& s, int, const Value& v) { s.moreFormats.target = as<QString>(v); },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.target); });
    static const char* const formattingKeys[] = {"MoreFormats/Bold", "MoreFormats/Italic",
                                                 "MoreFormats/Underline", "MoreFormats/Strike"};
    // Each of the four flags owns one bit of formatting: code 0 (Bold) is bit value 1 and code 3
    // (Strike) is bit value 8.
    for (int code = 0; code < 4; ++code)
        flag(
            formattingKeys[code], false, code,
            [](StoredSettings& s, int n, const Value& v) {
                const unsigned bit = 1u << n;
                // Sets or clears only its own bit, so the four keys do not disturb one another.
                s.moreFormats.formatting =
                    as<bool>(v) ? s.moreFormats.formatting | bit : s.moreFormats.formatting & ~bit;
            },
            [](const StoredSettings& s, int n) {
                return Value(((s.moreFormats.formatting >> n) & 1u) != 0);
            });
    flag(
        "MoreFormats/PlainSpaces", false, 0,
        [](StoredSettings& s, int, const Value& v) { s.moreFormats.plainSpaces = as<bool>(v); },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.plainSpaces); });
    integer(
        "MoreFormats/MaxLength", 0, std::numeric_limits<std::int32_t>::max(), Value(0), false,
        false, 0,
        [](StoredSettings& s, int, const Value& v) {
            s.moreFormats.maxLength = as<std::int32_t>(v);
        },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.maxLength); });
    integer(
        "MoreFormats/MaxLineLength", 0, std::numeric_limits<std::int32_t>::max(), Value(0), false,
        false, 0,
        [](StoredSettings& s, int, const Value& v) {
            s.moreFormats.maxLineLength = as<std::int32_t>(v);
        },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.maxLineLength); });
    text(
        "MoreFormats/TemplateOpen", Kind::Text, nullptr, nullptr, Value(QString()), false,
        [](StoredSettings& s, int, const Value& v) { s.moreFormats.templateOpen = as<QString>(v); },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.templateOpen); });
    text(
        "MoreFormats/TemplateClose", Kind::Text, nullptr, nullptr, Value(QString()), false,
        [](StoredSettings& s, int, const Value& v) {
            s.moreFormats.templateClose = as<QString>(v);
        },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.templateClose); });
    text(
        "MoreFormats/TemplateLineEnd", Kind::Text, nullptr, nullptr, Value(QString()), false,
        [](StoredSettings& s, int, const Value& v) {
            s.moreFormats.templateLineEnd = as<QString>(v);
        },
        [](const StoredSettings& s, int) { return Value(s.moreFormats.templateLineEnd); });

    // Required, with the rainbow ramp's text as its default. isRampText runs in interpret before
    // take, so the parse in take meets only accepted text or that default.
    text(
        "Ramp/Stops", Kind::CommaText, isRampText,
        "a colour ramp: 2 to 16 colours RRGGBB, each optionally @P, P from 0 to 100 and never "
        "below an earlier one",
        Value(QString::fromStdString(rampText(StoredSettings::defaultRamp().stops))), true,
        [](StoredSettings& s, int, const Value& v) {
            s.ramp.stops = parseRamp(as<QString>(v).toStdString()).stops;
        },
        [](const StoredSettings& s, int) {
            return Value(QString::fromStdString(rampText(s.ramp.stops)));
        });
    flag(
        "Ramp/Down", true, 0,
        [](StoredSettings& s, int, const Value& v) { s.ramp.down = as<bool>(v); },
        [](const StoredSettings& s, int) { return Value(s.ramp.down); });
    flag(
        "Ramp/Chosen", true, 0,
        [](StoredSettings& s, int, const Value& v) { s.rampChosen = as<bool>(v); },
        [](const StoredSettings& s, int) { return Value(s.rampChosen); });
    return keys;
}

} // namespace

ColourRamp StoredSettings::defaultRamp()
{
    return rainbowRamp();
}

int chosenStyle(const StoredSettings& settings)
{
    // While the ramp is chosen, selectStyle is ignored but kept.
    return settings.rampChosen ? kRampStyle : settings.selectStyle;
}

void setChosenStyle(StoredSettings& settings, int styleIndex)
{
    // Choosing kRampStyle leaves selectStyle untouched: with style 3 selected, choosing the ramp
    // and later any other style only flips rampChosen in between.
    settings.rampChosen = styleIndex == kRampStyle;
    if (!settings.rampChosen)
        settings.selectStyle = styleIndex;
}

QString mixingName(Mixing mixing)
{
    // Anything but Oklab is named "standard".
    return QString::fromLatin1(mixing == Mixing::Oklab ? kOklabName : kStandardName);
}

std::optional<Mixing> mixingNamed(const QString& name)
{
    if (name == QLatin1String(kStandardName))
        return Mixing::Standard;
    if (name == QLatin1String(kOklabName))
        return Mixing::Oklab;
    return std::nullopt;
}

QString settingsFilePath()
{
    // Qt keeps an application's file in a folder named after its organisation, beside the
    // organisation's own file. Asking for that one finds the place without opening ours, which
    // may be anything, even a pipe that would keep the reader waiting for ever.
    const QSettings organisation(QSettings::NativeFormat, QSettings::UserScope,
                                 QLatin1String(kSettingsOrganization));
    // For example, an organisation file ".../Org.conf" gives ".../Org/" followed by the
    // application name and ".conf".
    const QFileInfo beside(organisation.fileName());
    return beside.path() + u'/' + beside.completeBaseName() + u'/' +
           QLatin1String(kSettingsApplication) + u'.' + beside.suffix();
}

QString presetsFilePath()
{
    // The presets file sits in the organisation's folder under the generic config location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + QLatin1String(kSettingsOrganization) + QLatin1String("/presets.json");
}

const std::vector<SettingKey>& settingsSchema()
{
    // Built on first use; a static local is initialised once, even when several threads ask.
    static const std::vector<SettingKey> schema = buildSchema();
    return schema;
}

QString settingValueText(const SettingKey::Value& value)
{
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return QString::number(*number);
    if (const auto* on = std::get_if<bool>(&value))
        return *on ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    // Any other alternative, such as an empty fallback, gives an empty text.
    return QString();
}

QString settingExpectation(const SettingKey& key)
{
    switch (key.kind) {
    case Kind::Integer:
        // For a colour key this reads "a whole number from 0 to 16777215".
        return QStringLiteral("a whole number from %1 to %2").arg(key.low).arg(key.high);
    case Kind::Flag:
        return QStringLiteral("true or false");
    default:
        // Text keys give their own description, or "one text" when they have none.
        return key.expected ? QString::fromLatin1(key.expected) : QStringLiteral("one text");
    }
}

StoredSettings readSettings(const QSettings& store, QList<UnusableSetting>& unusable)
{
    StoredSettings settings;
    // Problems are appended; the caller's list is not cleared.
    for (const SettingKey& key : settingsSchema()) {
        const QString name = QLatin1String(key.key);
        std::optional<Value> value;
        // An absent required key is reported as Missing with no found text; an absent optional one
        // takes its default silently.
        if (!store.contains(name)) {
            if (key.required)
                unusable.push_back({name, UnusableSetting::Reason::Missing, QString()});
        } else {
            const QVariant stored = store.value(name);
            UnusableSetting::Reason reason{};
            value = interpret(key, stored, reason);
            // The text as found goes with the reason, so the refused value can be shown.
            if (!value)
                unusable.push_back({name, reason, foundText(stored)});
        }
        // take runs for every row, so each key's member comes either from the file or from the
        // fallback.
        key.take(settings, key.index, value.value_or(key.fallback));
    }
    return settings;
}

void writeSettings(QSettings& store, const StoredSettings& settings)
{
    for (const SettingKey& key : settingsSchema()) {
        const QString name = QLatin1String(key.key);
        const Value value = key.give(settings, key.index);
        // An optional key at its default is removed rather than written; required keys are always
        // written.
        if (!key.required && value == key.fallback)
            store.remove(name);
        else if (const auto* number = std::get_if<std::int32_t>(&value))
            store.setValue(name, *number);
        else
            store.setValue(name, settingValueText(value));
    }
}

SettingsSnapshot readSettingsSnapshot(const QString& path)
{
    SettingsSnapshot snapshot;
    const QFileInfo info(path);
    // A dangling link still counts as found, since exists() follows links and reports false for
    // it.
    snapshot.found = info.exists() || info.isSymLink();
    if (!snapshot.found)
        return snapshot;
    // Set at once and cleared only at the end, so every early return reports the file unreadable.
    snapshot.unreadable = true;
    if (!info.isFile())
        return snapshot; // a folder, a pipe, a device, a dangling link: never opened

    QFile file;
#ifdef Q_OS_UNIX
    // Checked again on what was opened, which cannot change under us; a pipe put in the file's
    // place since the check above opens without waiting and is refused here.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status = {};
    if (descriptor < 0)
        return snapshot;
    // On success QFile owns the descriptor (AutoCloseHandle); on failure it is closed here.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return snapshot;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return snapshot;
#endif
    const QByteArray bytes = file.readAll();
    // A read error leaves the snapshot unreadable.
    if (file.error() != QFileDevice::NoError)
        return snapshot;

    // QSettings reads only from a path: it reads a private copy of what was read, in the same
    // format as the native store.
    QTemporaryFile copy;
    // A short write refuses the copy, and flush puts the bytes in the file before QSettings opens
    // it by name.
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return snapshot;
    const QSettings store(copy.fileName(), QSettings::IniFormat);
    // An access error on the copy means nothing could be read.
    if (store.status() == QSettings::AccessError)
        return snapshot;
    snapshot.unreadable = false;
    // A format error marks the snapshot damaged, but its keys are still read.
    snapshot.damaged = store.status() == QSettings::FormatError;
    snapshot.settings = readSettings(store, snapshot.unusable);
    return snapshot;
}

} // namespace rainquill
