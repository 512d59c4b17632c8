#include "app/settings_store.h"

#include "app/rainquill_error.h"
#include "presets/window_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <limits>
#include <optional>

namespace rainquill {

namespace {

constexpr const char* kOrganization = "Marrowfen";
constexpr const char* kApplication = "BrindleboxPro11";
constexpr const char* kColourNames[6] = {"Color1", "Color2", "Color3",
                                         "Color4", "Color5", "Color6"};
constexpr const char* kStyleName = "SelectStyle";
// How long a write waits for the store's lock before it fails.
constexpr int kLockWaitMs = 2000;

QString failedToGet(const char* name)
{
    return QStringLiteral("Failed to get data for ' %1 '").arg(QLatin1String(name));
}

QString invalidType(const char* name)
{
    return QStringLiteral("Invalid data type for ' %1 '").arg(QLatin1String(name));
}

QString failedToSet(const char* name)
{
    return QStringLiteral("Failed to set data for ' %1 '").arg(QLatin1String(name));
}

// A plain text of decimal digits with an optional minus sign that fits 32 bits; lists, byte
// arrays and anything else the file may hold are refused. (Values written in this run are still
// held as the integers they were written as.)
std::optional<std::int32_t> parseInt32(const QVariant& value)
{
    if (value.typeId() == QMetaType::Int)
        return static_cast<std::int32_t>(value.toInt());
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    const qsizetype firstDigit = text.startsWith(u'-') ? 1 : 0;
    if (text.size() == firstDigit)
        return std::nullopt;
    for (qsizetype i = firstDigit; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::int32_t readInteger(const QSettings& store, const char* name)
{
    const QString key = QLatin1String(name);
    if (!store.contains(key))
        throw RainquillError(failedToGet(name));
    const std::optional<std::int32_t> number = parseInt32(store.value(key));
    if (!number)
        throw RainquillError(invalidType(name));
    return *number;
}

// QSettings waits on its lock file without limit before it writes. A lock that can be neither
// taken nor cleared away (a folder of that name, a stale lock in a folder the user may not write)
// would freeze the program, so the lock is first taken here with a bounded wait. It is released
// again before QSettings takes it, since QLockFile is not recursive: QSettings would wait on a
// lock its own process holds. A lock this process could take (clearing a stale one away) is one
// QSettings can take as well.
bool lockCanBeTaken(const QString& fileName)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QLockFile lock(fileName + QLatin1String(".lock"));
    return lock.tryLock(kLockWaitMs);
}

const QString kMixingKey = QStringLiteral("Mixing");
const QString kAutoConvertKey = QStringLiteral("AutoConvert");
const QString kMoreFormatsGroup = QStringLiteral("MoreFormats");
const char* const kFormattingKeys[] = {"Bold", "Italic", "Underline", "Strike"};

QString customColourKey(std::size_t i)
{
    return QStringLiteral("CustomColor%1").arg(i + 1);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A value at its default is left out, so that a store holding nothing but defaults is the seven
// values the window has always kept, and nothing more.
void keep(QSettings& store, const QString& key, const QVariant& value, bool isDefault)
{
    if (isDefault)
        store.remove(key);
    else
        store.setValue(key, value);
}

void writeExtras(QSettings& store, const StoredSettings& settings)
{
    keep(store, kMixingKey, mixingName(settings.mixing), settings.mixing == Mixing::Standard);
    for (std::size_t i = 0; i < settings.customColours.size(); ++i) {
        const std::optional<Colour> colour = settings.customColours[i];
        keep(store, customColourKey(i), colour ? static_cast<std::int32_t>(*colour) : 0, !colour);
    }
    keep(store, kAutoConvertKey, boolText(true), !settings.autoConvert);
    const MoreFormatsSettings& more = settings.moreFormats;
    store.beginGroup(kMoreFormatsGroup);
    keep(store, QStringLiteral("Target"), more.target, more.target.isEmpty());
    for (unsigned code = 0; code < 4; ++code) {
        const bool on = (more.formatting >> code) & 1u;
        keep(store, QLatin1String(kFormattingKeys[code]), boolText(true), !on);
    }
    keep(store, QStringLiteral("PlainSpaces"), boolText(true), !more.plainSpaces);
    keep(store, QStringLiteral("MaxLength"), more.maxLength, more.maxLength == 0);
    keep(store, QStringLiteral("TemplateOpen"), more.templateOpen, more.templateOpen.isEmpty());
    keep(store, QStringLiteral("TemplateClose"), more.templateClose, more.templateClose.isEmpty());
    keep(store, QStringLiteral("TemplateLineEnd"), more.templateLineEnd,
         more.templateLineEnd.isEmpty());
    store.endGroup();
}

std::optional<bool> readBool(const QSettings& store, const QString& key)
{
    const QString text = store.value(key).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The values kept beside the seven; an absent or unreadable one keeps its default.
void readExtras(QSettings& store, StoredSettings& settings)
{
    if (const auto mixing = mixingNamed(store.value(kMixingKey).toString()))
        settings.mixing = *mixing;
    for (std::size_t i = 0; i < settings.customColours.size(); ++i) {
        if (!store.contains(customColourKey(i)))
            continue;
        const std::optional<std::int32_t> colour = parseInt32(store.value(customColourKey(i)));
        if (colour && *colour >= 0 && *colour <= 0xFFFFFF)
            settings.customColours[i] = static_cast<Colour>(*colour);
    }
    settings.autoConvert = readBool(store, kAutoConvertKey).value_or(false);
    MoreFormatsSettings& more = settings.moreFormats;
    store.beginGroup(kMoreFormatsGroup);
    more.target = store.value(QStringLiteral("Target")).toString();
    for (unsigned code = 0; code < 4; ++code) {
        if (readBool(store, QLatin1String(kFormattingKeys[code])).value_or(false))
            more.formatting |= 1u << code;
    }
    more.plainSpaces = readBool(store, QStringLiteral("PlainSpaces")).value_or(false);
    const std::optional<std::int32_t> maxLength =
        parseInt32(store.value(QStringLiteral("MaxLength")));
    more.maxLength = maxLength && *maxLength > 0 ? *maxLength : 0;
    more.templateOpen = store.value(QStringLiteral("TemplateOpen")).toString();
    more.templateClose = store.value(QStringLiteral("TemplateClose")).toString();
    more.templateLineEnd = store.value(QStringLiteral("TemplateLineEnd")).toString();
    store.endGroup();
}

// Writes the seven values and flushes them. QSettings replaces the file through a temporary file
// and a rename, so a failed write leaves the old file whole.
void writeAll(QSettings& store, const StoredSettings& settings)
{
    // Checked before anything is set: QSettings also writes pending values when it is destroyed.
    if (!lockCanBeTaken(store.fileName()))
        throw RainquillError(failedToSet(kColourNames[0]));
    for (int i = 0; i < 6; ++i)
        store.setValue(QLatin1String(kColourNames[i]), settings.colours[std::size_t(i)]);
    store.setValue(QLatin1String(kStyleName), settings.selectStyle);
    writeExtras(store, settings);
    store.sync();
    if (store.status() == QSettings::AccessError)
        throw RainquillError(failedToSet(kColourNames[0]));
}

// Keeps the all-or-nothing write even if a later Qt changes the default.
void openStore(QSettings& store)
{
    store.setAtomicSyncRequired(true);
}

} // namespace

QString SettingsFileName()
{
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                          QLatin1String(kOrganization), QLatin1String(kApplication));
    return store.fileName();
}

StoredSettings LoadSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganization),
                    QLatin1String(kApplication));
    openStore(store);
    if (!QFileInfo::exists(store.fileName())) {
        writeAll(store, StoredSettings{});
    } else if (store.status() == QSettings::AccessError) {
        // The store is there but cannot be read: the first read fails.
        throw RainquillError(failedToGet(kStyleName));
    }

    StoredSettings settings;
    settings.selectStyle = readInteger(store, kStyleName);
    for (int i = 0; i < 6; ++i)
        settings.colours[std::size_t(i)] = readInteger(store, kColourNames[i]);
    readExtras(store, settings);
    return settings;
}

void SaveSettings(const StoredSettings& settings)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganization),
                    QLatin1String(kApplication));
    openStore(store);
    writeAll(store, settings);
}

} // namespace rainquill
