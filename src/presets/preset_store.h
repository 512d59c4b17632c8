#pragma once

#include "presets/preset_file.h"
#include "presets/settings_schema.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

namespace rainquill {

// The most presets one import takes from a file; the rest are left out and counted.
constexpr int kPresetImportLimit = 1000;

// What an import did.
struct PresetImport
{
    QStringList addedNames; // as saved, in the file's order
    int renamed = 0;        // of those, saved under another name than the file gives
    int alreadyThere = 0;   // saved exactly so already, not added again
    int leftOut = 0;        // past kPresetImportLimit
};

// The built-in presets and the user's saved ones, kept in one presets file. Every change is
// written at once, atomically; a change that cannot be written is undone and reported.
class PresetStore
{
public:
    // What load does with a presets file it cannot read.
    enum class BadFile {
        SetAside,   // move it aside as presets.json.bad and go on without it (the window)
        LeaveAlone, // leave it where it is and write nothing (the converter, which only reads)
    };

    // What load found wrong with the file, told once (takeLoadProblem).
    struct LoadProblem
    {
        PresetFileProblem file; // Unreadable, Malformed or NewerVersion
        QString setAsidePath;   // where the file now is; empty when it stayed in place
    };

    explicit PresetStore(QString filePath = presetsFilePath());

    const QString& filePath() const { return m_filePath; }

    // Reads the file; a missing one holds no saved presets. A file that cannot be read or
    // parsed is moved aside (BadFile::SetAside) to presets.json.bad, or presets.json.2.bad,
    // presets.json.3.bad ... when that name is taken, so no earlier one is lost; the store goes
    // on with the built-ins and takeLoadProblem() tells it once. Should the move fail, or the
    // file be of a newer version, it stays in place and nothing is saved over it (SavingBlocked).
    // Names are cleaned (cleanPresetName) and saved names that clash (a hand-edited file) are
    // made unique, as on import.
    void load(BadFile badFile = BadFile::SetAside);

    // The problem the last load met, once: later calls give nothing until another load meets
    // one. The window shows it when it gets it.
    std::optional<LoadProblem> takeLoadProblem();

    // The built-ins in their order, then the saved presets in the order they were saved.
    QList<Preset> presets() const;
    const QList<Preset>& savedPresets() const { return m_saved; }

    // By a saved preset's name, or a built-in's id or display name (as translated or as written).
    std::optional<Preset> find(const QString& name) const;
    bool isNameTaken(const QString& name) const;
    // The name, cleaned, when it is free; else the first free of "name (2)", "name (3)" ...
    QString uniqueName(const QString& name) const;

    // Saves a new preset under its name, cleaned (cleanPresetName). EmptyName, NameTaken,
    // WriteFailed, SavingBlocked.
    PresetError add(const Preset& preset);
    // Gives the saved preset of that name new colours, style and background. NotFound, BuiltIn,
    // WriteFailed, SavingBlocked.
    PresetError replace(const Preset& preset);
    // To the name cleaned. NotFound, BuiltIn, EmptyName, NameTaken, WriteFailed, SavingBlocked.
    PresetError rename(const QString& from, const QString& to);
    // NotFound, BuiltIn, WriteFailed, SavingBlocked.
    PresetError remove(const QString& name);
    // Deletes the saved presets of those names in one write; nothing when one of them is not a
    // saved preset. NotFound, BuiltIn, WriteFailed, SavingBlocked.
    PresetError remove(const QStringList& names);
    // Moves the saved presets of those names, in their present order, to stand before the saved
    // preset at `before` (an index into savedPresets() as it is; its size: to the end).
    // NotFound, BuiltIn, WriteFailed, SavingBlocked.
    PresetError move(const QStringList& names, int before);
    // All saved presets at once, in this order (names cleaned and made unique): what a reorder
    // or the undoing of a change writes. WriteFailed, SavingBlocked.
    PresetError setSavedPresets(const QList<Preset>& saved);

    // Writes the named presets (saved names or built-ins' ids; none named: all saved presets)
    // to a presets file to share. NotFound, WriteFailed.
    PresetError exportTo(const QString& path, const QStringList& names = {});
    // Adds the presets of a presets file, the first kPresetImportLimit of them; names are cleaned,
    // a name that clashes gets " (2)", " (3)" ..., and a preset already saved exactly as it is
    // (same name and colours) is not added again. *result, when given, says what was done.
    // Nothing is added when the file fails. Unreadable, Malformed, NewerVersion, WriteFailed,
    // SavingBlocked.
    PresetError importFrom(const QString& path, PresetImport* result = nullptr);

    // What the last failed write, export or import met, beyond its PresetError.
    const PresetFileProblem& lastProblem() const { return m_lastProblem; }

private:
    PresetError save(const QList<Preset>& saved);
    int savedIndex(const QString& name) const;
    // marks[i]: whether the saved preset at i is one of the names. NotFound, BuiltIn.
    PresetError markSaved(const QStringList& names, QList<bool>& marks) const;
    std::optional<Preset> builtIn(const QString& name) const;
    bool isNameTakenIn(const QList<Preset>& saved, const QString& name) const;
    // The names no new preset may take, and for a name the next number to try after it.
    struct TakenNames
    {
        QSet<QString> names;
        QHash<QString, int> nextNumber;
    };
    // The saved presets' names and the built-ins' ids and names.
    TakenNames takenNames(const QList<Preset>& saved) const;
    // The name, cleaned, made free of the taken names ("name (2)", "name (3)" ...), and taken.
    static QString takeUniqueName(TakenNames& taken, const QString& name);
    QString setAside() const;

    QString m_filePath;
    QList<Preset> m_saved;
    std::optional<LoadProblem> m_loadProblem;
    bool m_savingBlocked = false;
    PresetFileProblem m_lastProblem;
};

} // namespace rainquill
