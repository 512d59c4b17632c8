#include "app/settings_store.h"

#include "app/rainquill_error.h"
#include "markup/output_targets.h"
#include "presets/window_settings.h"
#include "swatch/catalogue.h"

#include <QDir>
#include <QFile>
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
    keep(store, QStringLiteral("MaxLineLength"), more.maxLineLength, more.maxLineLength == 0);
    keep(store, QStringLiteral("TemplateOpen"), more.templateOpen, more.templateOpen.isEmpty());
    keep(store, QStringLiteral("TemplateClose"), more.templateClose, more.templateClose.isEmpty());
    keep(store, QStringLiteral("TemplateLineEnd"), more.templateLineEnd,
         more.templateLineEnd.isEmpty());
    store.endGroup();
}

// Reads values from the store, noting each that cannot be used; the caller keeps the default
// for those.
class ValueReader
{
public:
    ValueReader(const QSettings& store, QList<SettingsProblem::Value>& unusable)
        : m_store(store), m_unusable(unusable)
    {}

    // A decimal 32-bit integer from low to high.
    std::optional<std::int32_t> integer(const QString& key, std::int32_t low, std::int32_t high,
                                        bool required = false)
    {
        if (!present(key, required))
            return std::nullopt;
        const QVariant value = m_store.value(key);
        const std::optional<std::int32_t> number = parseInt32(value);
        if (!number)
            note(key, SettingsProblem::Reason::WrongType, value);
        else if (*number < low || *number > high)
            note(key, SettingsProblem::Reason::Invalid, value);
        else
            return number;
        return std::nullopt;
    }

    // One text (a list of texts, as an unquoted comma makes, is not one).
    std::optional<QString> text(const QString& key)
    {
        if (!present(key, false))
            return std::nullopt;
        const QVariant value = m_store.value(key);
        if (value.typeId() != QMetaType::QString) {
            note(key, SettingsProblem::Reason::WrongType, value);
            return std::nullopt;
        }
        return value.toString();
    }

    // "true" or "false".
    std::optional<bool> flag(const QString& key)
    {
        const std::optional<QString> word = text(key);
        if (word == QLatin1String("true"))
            return true;
        if (word == QLatin1String("false"))
            return false;
        if (word)
            note(key, SettingsProblem::Reason::Invalid, *word);
        return std::nullopt;
    }

    void note(const QString& key, SettingsProblem::Reason reason, const QVariant& found)
    {
        m_unusable.push_back({key, reason, found.toString()});
    }

private:
    bool present(const QString& key, bool required)
    {
        if (m_store.contains(key))
            return true;
        if (required)
            m_unusable.push_back({key, SettingsProblem::Reason::Missing, QString()});
        return false;
    }

    const QSettings& m_store;
    QList<SettingsProblem::Value>& m_unusable;
};

// The seven values the window has always kept; each must be there.
void readSeven(ValueReader& read, StoredSettings& settings)
{
    if (const auto style = read.integer(QLatin1String(kStyleName), kNoStyle, kStyleCount - 1, true))
        settings.selectStyle = *style;
    for (std::size_t i = 0; i < settings.colours.size(); ++i) {
        if (const auto colour = read.integer(QLatin1String(kColourNames[i]), 0, 0xFFFFFF, true))
            settings.colours[i] = *colour;
    }
}

// The values kept beside the seven; an absent one keeps its default.
void readExtras(ValueReader& read, StoredSettings& settings)
{
    if (const auto name = read.text(kMixingKey)) {
        if (const auto mixing = mixingNamed(*name))
            settings.mixing = *mixing;
        else
            read.note(kMixingKey, SettingsProblem::Reason::Invalid, *name);
    }
    for (std::size_t i = 0; i < settings.customColours.size(); ++i) {
        if (const auto colour = read.integer(customColourKey(i), 0, 0xFFFFFF))
            settings.customColours[i] = static_cast<Colour>(*colour);
    }
    settings.autoConvert = read.flag(kAutoConvertKey).value_or(false);

    MoreFormatsSettings& more = settings.moreFormats;
    const auto key = [](const char* name) {
        return kMoreFormatsGroup + u'/' + QLatin1String(name);
    };
    if (const auto target = read.text(key("Target"))) {
        if (target->isEmpty() || findOutputTarget(target->toStdString()))
            more.target = *target;
        else
            read.note(key("Target"), SettingsProblem::Reason::Invalid, *target);
    }
    for (unsigned code = 0; code < 4; ++code) {
        if (read.flag(key(kFormattingKeys[code])).value_or(false))
            more.formatting |= 1u << code;
    }
    more.plainSpaces = read.flag(key("PlainSpaces")).value_or(false);
    more.maxLength =
        read.integer(key("MaxLength"), 0, std::numeric_limits<std::int32_t>::max()).value_or(0);
    more.maxLineLength =
        read.integer(key("MaxLineLength"), 0, std::numeric_limits<std::int32_t>::max()).value_or(0);
    more.templateOpen = read.text(key("TemplateOpen")).value_or(QString());
    more.templateClose = read.text(key("TemplateClose")).value_or(QString());
    more.templateLineEnd = read.text(key("TemplateLineEnd")).value_or(QString());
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

// Writes a store where there is none (a first start, or the old one set aside), noting a failure
// instead of throwing it: the window opens regardless.
void writeNewStore(const StoredSettings& settings, SettingsProblem& problem)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganization),
                    QLatin1String(kApplication));
    openStore(store);
    try {
        writeAll(store, settings);
    } catch (const RainquillError& error) {
        problem.writeFailure = error.message();
    }
}

// Moves the store as found out of the way, under the first free name of .bad, .bad.2, .bad.3 and
// on; an earlier one is never replaced. Empty when it cannot be moved.
QString setAside(const QString& fileName)
{
    for (int n = 1;; ++n) {
        QString name = fileName + QLatin1String(".bad");
        if (n > 1)
            name += u'.' + QString::number(n);
        const QFileInfo taken(name);
        if (taken.exists() || taken.isSymLink())
            continue;
        // QFile::rename never replaces an existing file, and moves folders and pipes as well.
        return QFile::rename(fileName, name) ? name : QString();
    }
}

} // namespace

QString SettingsFileName()
{
    // Qt keeps an application's file in a folder named after its organisation, beside the
    // organisation's own file. Asking for that one finds the place without opening ours, which
    // may be anything, even a pipe that would keep the reader waiting for ever.
    const QSettings organisation(QSettings::NativeFormat, QSettings::UserScope,
                                 QLatin1String(kOrganization));
    const QFileInfo beside(organisation.fileName());
    return beside.path() + u'/' + beside.completeBaseName() + u'/' + QLatin1String(kApplication) +
           u'.' + beside.suffix();
}

LoadedSettings LoadSettings()
{
    LoadedSettings loaded;
    SettingsProblem& problem = loaded.problem;
    problem.fileName = SettingsFileName();
    const QFileInfo found(problem.fileName);
    if (!found.exists() && !found.isSymLink()) {
        writeNewStore(loaded.settings, problem); // the first start
        return loaded;
    }

    if (!found.isFile()) {
        // A folder, a pipe, a dangling link: not opened at all.
        problem.unreadable = true;
    } else {
        const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                              QLatin1String(kOrganization), QLatin1String(kApplication));
        if (store.status() == QSettings::AccessError) {
            problem.unreadable = true;
        } else {
            problem.damaged = store.status() == QSettings::FormatError;
            ValueReader read(store, problem.values);
            readSeven(read, loaded.settings);
            readExtras(read, loaded.settings);
        }
    }

    if (problem.readFailed()) {
        // Kept for the user to look into; the store itself starts again from what could be read.
        problem.keptAs = setAside(problem.fileName);
        if (!problem.keptAs.isEmpty())
            writeNewStore(loaded.settings, problem);
    }
    return loaded;
}

void SaveSettings(const StoredSettings& settings)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganization),
                    QLatin1String(kApplication));
    openStore(store);
    writeAll(store, settings);
}

} // namespace rainquill
