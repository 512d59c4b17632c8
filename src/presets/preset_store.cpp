#include "presets/preset_store.h"

#include <QFile>

#include <utility>

namespace rainquill {

namespace {

const QLatin1String kSetAsideSuffix(".bad");

} // namespace

PresetStore::PresetStore(QString filePath) : m_filePath(std::move(filePath)) {}

void PresetStore::load(BadFile badFile)
{
    m_saved.clear();
    m_loadProblem.reset();
    m_savingBlocked = false;
    if (!QFile::exists(m_filePath))
        return;

    const PresetFile file = readPresetFile(m_filePath);
    if (file.problem.error == PresetError::None) {
        for (Preset preset : file.presets) {
            preset.name = uniqueNameIn(m_saved, preset.name);
            m_saved << preset;
        }
        return;
    }

    LoadProblem problem{file.problem, QString()};
    // A newer program's file is kept for it; anything else is moved out of the way.
    if (badFile == BadFile::SetAside && file.problem.error != PresetError::NewerVersion)
        problem.setAsidePath = setAside();
    m_savingBlocked = problem.setAsidePath.isEmpty();
    m_loadProblem = problem;
}

std::optional<PresetStore::LoadProblem> PresetStore::takeLoadProblem()
{
    return std::exchange(m_loadProblem, std::nullopt);
}

QString PresetStore::setAside() const
{
    QString target = m_filePath + kSetAsideSuffix;
    for (int n = 2; QFile::exists(target); ++n)
        target = QStringLiteral("%1.%2%3").arg(m_filePath, QString::number(n), kSetAsideSuffix);
    return QFile::rename(m_filePath, target) ? target : QString();
}

QList<Preset> PresetStore::presets() const
{
    return builtInPresets() + m_saved;
}

std::optional<Preset> PresetStore::builtIn(const QString& name) const
{
    for (const Preset& preset : builtInPresets()) {
        if (preset.name == name || preset.displayName() == name ||
            QString::fromUtf8(preset.builtInName) == name)
            return preset;
    }
    return std::nullopt;
}

int PresetStore::savedIndex(const QString& name) const
{
    for (int i = 0; i < m_saved.size(); ++i) {
        if (m_saved[i].name == name)
            return i;
    }
    return -1;
}

std::optional<Preset> PresetStore::find(const QString& name) const
{
    const int index = savedIndex(name);
    if (index >= 0)
        return m_saved[index];
    return builtIn(name);
}

bool PresetStore::isNameTakenIn(const QList<Preset>& saved, const QString& name) const
{
    if (builtIn(name))
        return true;
    for (const Preset& preset : saved) {
        if (preset.name == name)
            return true;
    }
    return false;
}

bool PresetStore::isNameTaken(const QString& name) const
{
    return isNameTakenIn(m_saved, name.trimmed());
}

QString PresetStore::uniqueNameIn(const QList<Preset>& saved, const QString& name) const
{
    const QString base = name.trimmed();
    QString candidate = base;
    for (int n = 2; isNameTakenIn(saved, candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(base, QString::number(n));
    return candidate;
}

QString PresetStore::uniqueName(const QString& name) const
{
    return uniqueNameIn(m_saved, name);
}

PresetError PresetStore::save(const QList<Preset>& saved)
{
    if (m_savingBlocked)
        return PresetError::SavingBlocked;
    m_lastProblem = writePresetFile(m_filePath, saved);
    if (m_lastProblem.error == PresetError::None)
        m_saved = saved;
    return m_lastProblem.error;
}

PresetError PresetStore::add(const Preset& preset)
{
    const QString name = preset.name.trimmed();
    if (name.isEmpty())
        return PresetError::EmptyName;
    if (isNameTaken(name))
        return PresetError::NameTaken;
    Preset saved = preset;
    saved.name = name;
    saved.builtInName = nullptr;
    return save(m_saved + QList<Preset>{saved});
}

PresetError PresetStore::replace(const Preset& preset)
{
    const int index = savedIndex(preset.name);
    if (index < 0)
        return builtIn(preset.name) ? PresetError::BuiltIn : PresetError::NotFound;
    QList<Preset> saved = m_saved;
    saved[index] = preset;
    saved[index].builtInName = nullptr;
    return save(saved);
}

PresetError PresetStore::rename(const QString& from, const QString& to)
{
    const int index = savedIndex(from);
    if (index < 0)
        return builtIn(from) ? PresetError::BuiltIn : PresetError::NotFound;
    const QString name = to.trimmed();
    if (name.isEmpty())
        return PresetError::EmptyName;
    if (name == from)
        return PresetError::None;
    if (isNameTaken(name))
        return PresetError::NameTaken;
    QList<Preset> saved = m_saved;
    saved[index].name = name;
    return save(saved);
}

PresetError PresetStore::remove(const QString& name)
{
    const int index = savedIndex(name);
    if (index < 0)
        return builtIn(name) ? PresetError::BuiltIn : PresetError::NotFound;
    QList<Preset> saved = m_saved;
    saved.removeAt(index);
    return save(saved);
}

PresetError PresetStore::restore(const QList<Preset>& saved)
{
    return save(saved);
}

PresetError PresetStore::exportTo(const QString& path, const QStringList& names)
{
    QList<Preset> chosen;
    for (const QString& name : names) {
        const std::optional<Preset> preset = find(name);
        if (!preset)
            return PresetError::NotFound;
        chosen << *preset;
    }
    if (names.isEmpty())
        chosen = m_saved;
    m_lastProblem = writePresetFile(path, chosen);
    return m_lastProblem.error;
}

PresetError PresetStore::importFrom(const QString& path, QStringList* addedNames)
{
    const PresetFile file = readPresetFile(path);
    if (file.problem.error != PresetError::None) {
        m_lastProblem = file.problem;
        return file.problem.error;
    }
    QList<Preset> saved = m_saved;
    QStringList added;
    for (Preset preset : file.presets) {
        if (saved.contains(preset))
            continue;
        preset.name = uniqueNameIn(saved, preset.name);
        saved << preset;
        added << preset.name;
    }
    const PresetError error = added.isEmpty() ? PresetError::None : save(saved);
    if (addedNames)
        *addedNames = error == PresetError::None ? added : QStringList();
    return error;
}

} // namespace rainquill
