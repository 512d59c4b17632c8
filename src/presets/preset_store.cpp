/*
 * Keeps the user's saved presets in memory beside the built-ins and mirrors them in one presets
 * file. Each change (add, replace, rename, remove, move, setSavedPresets, importFrom) builds a new
 * list and hands it to save. save writes the file first and replaces m_saved only when the write
 * succeeds, so a failed change leaves the store as it was. load fills m_saved and sets
 * m_savingBlocked, which makes every later save refuse while a file the store could not read stays
 * in place. Names are kept unique with TakenNames, which holds each saved name and each built-in's
 * name, display name and builtInName.
 */
#include "presets/preset_store.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <utility>

namespace rainquill {

namespace {

const QLatin1String kSetAsideSuffix(".bad");

} // namespace

PresetStore::PresetStore(QString filePath) : m_filePath(std::move(filePath)) {}

void PresetStore::load(BadFile badFile)
{
    // State from an earlier load is dropped first, so a reload that succeeds clears a block and
    // any untaken problem.
    m_saved.clear();
    m_loadProblem.reset();
    m_savingBlocked = false;
    // A missing file is not a problem: the store starts with no saved presets and saving stays
    // allowed.
    if (!QFile::exists(m_filePath))
        return;

    const PresetFile file = readPresetFile(m_filePath);
    if (file.problem.error == PresetError::None) {
        // Starts from the built-ins only and takes each name as it is read, so of two presets
        // named "Dusk" the second becomes "Dusk (2)".
        TakenNames taken = takenNames({});
        m_saved.reserve(file.presets.size());
        for (Preset preset : file.presets) {
            preset.name = takeUniqueName(taken, preset.name);
            m_saved << preset;
        }
        return;
    }

    LoadProblem problem{file.problem, QString()};
    // A newer program's file is kept for it; anything else is moved out of the way.
    if (badFile == BadFile::SetAside && file.problem.error != PresetError::NewerVersion)
        problem.setAsidePath = setAside();
    // The set-aside path is empty when the file stayed in place (LeaveAlone, NewerVersion or a
    // failed rename), and saving is then blocked so nothing writes over it.
    m_savingBlocked = problem.setAsidePath.isEmpty();
    m_loadProblem = problem;
}

std::optional<PresetStore::LoadProblem> PresetStore::takeLoadProblem()
{
    // exchange hands the problem out and leaves nothing behind, so it is told once.
    return std::exchange(m_loadProblem, std::nullopt);
}

QString PresetStore::setAside() const
{
    QString target = m_filePath + kSetAsideSuffix;
    // For a file P this tries P.bad, then P.2.bad, P.3.bad and so on until a name is free.
    for (int n = 2; QFile::exists(target); ++n)
        target = QStringLiteral("%1.%2%3").arg(m_filePath, QString::number(n), kSetAsideSuffix);
    // Empty when the rename fails, which load reads as the file staying in place.
    return QFile::rename(m_filePath, target) ? target : QString();
}

QList<Preset> PresetStore::presets() const
{
    return builtInPresets() + m_saved;
}

std::optional<Preset> PresetStore::builtIn(const QString& name) const
{
    for (const Preset& preset : builtInPresets()) {
        // A built-in answers to its name, its display name or its builtInName.
        if (preset.name == name || preset.displayName() == name ||
            QString::fromUtf8(preset.builtInName) == name)
            return preset;
    }
    return std::nullopt;
}

int PresetStore::savedIndex(const QString& name) const
{
    for (int i = 0; i < m_saved.size(); ++i) {
        // Matches the stored name exactly; the name is not cleaned here.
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
    // The name is cleaned the way add and rename clean it before it is compared.
    return isNameTakenIn(m_saved, cleanPresetName(name));
}

PresetStore::TakenNames PresetStore::takenNames(const QList<Preset>& saved) const
{
    TakenNames taken;
    // Room for three names per built-in plus one per saved preset.
    taken.names.reserve(saved.size() + 3 * builtInPresets().size());
    for (const Preset& preset : builtInPresets()) {
        taken.names << preset.name << preset.displayName()
                    << QString::fromUtf8(preset.builtInName);
    }
    for (const Preset& preset : saved)
        taken.names << preset.name;
    return taken;
}

QString PresetStore::takeUniqueName(TakenNames& taken, const QString& name)
{
    QString base = cleanPresetName(name);
    // A name that cleans to nothing gets unnamedPresetName() as its base.
    if (base.isEmpty())
        base = unnamedPresetName();
    QString candidate = base;
    if (taken.names.contains(candidate)) {
        // Numbers already tried for this name are not tried again: a file of many presets of one
        // name is read in a time that grows with their number, not with its square.
        int& n = taken.nextNumber[base];
        n = std::max(n, 2);
        do {
            // The number stays whole at the end, within the longest name.
            const QString number = QStringLiteral(" (%1)").arg(n++);
            // The base is cleaned again to the longest name less the suffix's length: " (12)"
            // takes 5 characters, leaving kPresetNameMaxLength - 5 for the base.
            candidate = cleanPresetName(base, kPresetNameMaxLength - int(number.size())) + number;
        } while (taken.names.contains(candidate));
    }
    // The result is taken, so the next call with the same name gets another number: "Dusk", then
    // "Dusk (2)", then "Dusk (3)".
    taken.names << candidate;
    return candidate;
}

QString PresetStore::uniqueName(const QString& name) const
{
    // The taken names are a throwaway copy, so the name returned is not reserved.
    TakenNames taken = takenNames(m_saved);
    return takeUniqueName(taken, name);
}

PresetError PresetStore::save(const QList<Preset>& saved)
{
    if (m_savingBlocked)
        return PresetError::SavingBlocked;
    // m_lastProblem is overwritten by every write, a successful one included.
    m_lastProblem = writePresetFile(m_filePath, saved);
    if (m_lastProblem.error == PresetError::None)
        m_saved = saved;
    return m_lastProblem.error;
}

PresetError PresetStore::add(const Preset& preset)
{
    const QString name = cleanPresetName(preset.name);
    if (name.isEmpty())
        return PresetError::EmptyName;
    if (isNameTaken(name))
        return PresetError::NameTaken;
    Preset saved = preset;
    saved.name = name;
    // Clearing builtInName makes a copy of a built-in a plain saved preset.
    saved.builtInName = nullptr;
    return save(m_saved + QList<Preset>{saved});
}

PresetError PresetStore::replace(const Preset& preset)
{
    // Matched on the name exactly as given; the preset is stored under that name uncleaned.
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
    const QString name = cleanPresetName(to);
    if (name.isEmpty())
        return PresetError::EmptyName;
    // Renaming to the same cleaned name writes nothing and succeeds.
    if (name == from)
        return PresetError::None;
    // The preset's own old name is among the taken ones, but it cannot match here since name
    // differs from `from`.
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

PresetError PresetStore::markSaved(const QStringList& names, QList<bool>& marks) const
{
    QHash<QString, int> indexes;
    indexes.reserve(m_saved.size());
    for (int i = 0; i < m_saved.size(); ++i)
        indexes.insert(m_saved[i].name, i);
    // One mark per saved preset; a name given twice marks the same preset twice.
    marks = QList<bool>(m_saved.size(), false);
    for (const QString& name : names) {
        const int index = indexes.value(name, -1);
        // The first name that is not a saved preset stops the call before anything is written.
        if (index < 0)
            return builtIn(name) ? PresetError::BuiltIn : PresetError::NotFound;
        marks[index] = true;
    }
    return PresetError::None;
}

PresetError PresetStore::remove(const QStringList& names)
{
    QList<bool> removed;
    if (const PresetError error = markSaved(names, removed); error != PresetError::None)
        return error;
    QList<Preset> saved;
    saved.reserve(m_saved.size());
    for (int i = 0; i < m_saved.size(); ++i) {
        if (!removed[i])
            saved << m_saved[i];
    }
    return save(saved);
}

PresetError PresetStore::move(const QStringList& names, int before)
{
    Q_ASSERT(before >= 0 && before <= m_saved.size());
    QList<bool> moved;
    if (const PresetError error = markSaved(names, moved); error != PresetError::None)
        return error;
    QList<Preset> kept;
    QList<Preset> moving;
    int at = 0; // where the moved ones go among the presets kept in place
    for (int i = 0; i < m_saved.size(); ++i) {
        if (moved[i]) {
            moving << m_saved[i];
        } else {
            // `at` counts the kept presets that stood before `before`. With saved A B C D E,
            // moving B and D before index 4 keeps A C E with `at` = 2 and gives A C B D E.
            at += i < before ? 1 : 0;
            kept << m_saved[i];
        }
    }
    const QList<Preset> saved = kept.mid(0, at) + moving + kept.mid(at);
    return save(saved);
}

PresetError PresetStore::setSavedPresets(const QList<Preset>& saved)
{
    // Only the built-ins start out taken, so the list is made unique within itself.
    TakenNames taken = takenNames({});
    QList<Preset> clean = saved;
    for (Preset& preset : clean) {
        preset.name = takeUniqueName(taken, preset.name);
        preset.builtInName = nullptr;
    }
    return save(clean);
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
    // No names means all saved presets; a named built-in goes out too, under its display name.
    if (names.isEmpty())
        chosen = m_saved;
    // Not stopped by m_savingBlocked, since it writes a different file.
    m_lastProblem = writePresetFile(path, chosen);
    return m_lastProblem.error;
}

PresetError PresetStore::importFrom(const QString& path, PresetImport* result)
{
    const PresetFile file = readPresetFile(path);
    if (file.problem.error != PresetError::None) {
        m_lastProblem = file.problem;
        return file.problem.error;
    }
    QHash<QString, int> savedIndexes; // a preset already there has the same name
    for (int i = 0; i < m_saved.size(); ++i)
        savedIndexes.insert(m_saved[i].name, i);
    TakenNames taken = takenNames(m_saved);
    QList<Preset> saved = m_saved;
    PresetImport done;
    // Only the first kPresetImportLimit presets are looked at; leftOut counts the rest.
    const qsizetype count = std::min<qsizetype>(file.presets.size(), kPresetImportLimit);
    done.leftOut = int(file.presets.size() - count);
    for (qsizetype i = 0; i < count; ++i) {
        Preset preset = file.presets[i];
        const int there = savedIndexes.value(cleanPresetName(preset.name), -1);
        preset.name = cleanPresetName(preset.name);
        // A preset that, once its name is cleaned, equals the saved preset of that name is counted
        // and skipped.
        if (there >= 0 && m_saved[there] == preset) {
            ++done.alreadyThere;
            continue;
        }
        const QString asInFile = file.presets[i].name;
        // taken includes names added earlier in this import, so two presets of one name in the
        // file are both added, the second one numbered.
        preset.name = takeUniqueName(taken, preset.name);
        // Any difference from the file's text counts as a rename, cleaning included.
        done.renamed += preset.name != asInFile ? 1 : 0;
        saved << preset;
        done.addedNames << preset.name;
    }
    // With nothing new there is no write, so an import of presets already there succeeds even when
    // saving is blocked.
    const PresetError error = done.addedNames.isEmpty() ? PresetError::None : save(saved);
    if (error != PresetError::None) {
        // After a failed write nothing was added; alreadyThere and leftOut still say what the file
        // held.
        done.addedNames.clear();
        done.renamed = 0;
    }
    if (result)
        *result = done;
    return error;
}

} // namespace rainquill
