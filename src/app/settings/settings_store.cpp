#include "app/settings/settings_store.h"

#include "app/settings/rainquill_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace rainquill {

namespace {

constexpr const char* kFirstKey = "Color1"; // named when a write fails
// How long a write waits for the store's lock before it fails.
constexpr int kLockWaitMs = 2000;

QString failedToSet(const char* name)
{
    return QStringLiteral("Failed to set data for ' %1 '").arg(QLatin1String(name));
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

// Writes the values and flushes them. QSettings replaces the file through a temporary file and a
// rename, so a failed write leaves the old file whole.
void writeAll(QSettings& store, const StoredSettings& settings)
{
    // Checked before anything is set: QSettings also writes pending values when it is destroyed.
    if (!lockCanBeTaken(store.fileName()))
        throw RainquillError(failedToSet(kFirstKey));
    writeSettings(store, settings);
    store.sync();
    if (store.status() == QSettings::AccessError)
        throw RainquillError(failedToSet(kFirstKey));
}

// Only the user's own file: with Qt's fallbacks a key left out at its default (Mixing, the ramp's
// choice) would be read from an organisation-wide Marrowfen.conf or the system's configuration
// folders, which the converter never reads. Keeps the all-or-nothing write even if a later Qt
// changes the default.
void openStore(QSettings& store)
{
    store.setFallbacksEnabled(false);
    store.setAtomicSyncRequired(true);
}

// Writes a store where there is none (a first start, or the old one set aside), noting a failure
// instead of throwing it: the window opens regardless.
void writeNewStore(const StoredSettings& settings, SettingsProblem& problem)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QLatin1String(kSettingsOrganization), QLatin1String(kSettingsApplication));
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
    return settingsFilePath();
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
        QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                        QLatin1String(kSettingsOrganization), QLatin1String(kSettingsApplication));
        openStore(store);
        if (store.status() == QSettings::AccessError) {
            problem.unreadable = true;
        } else {
            problem.damaged = store.status() == QSettings::FormatError;
            loaded.settings = readSettings(store, problem.values);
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
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QLatin1String(kSettingsOrganization), QLatin1String(kSettingsApplication));
    openStore(store);
    writeAll(store, settings);
}

} // namespace rainquill
