#pragma once

#include "presets/preset.h"

#include <QList>
#include <QString>

namespace rainquill {

// What went wrong with a preset or a presets file. The window words these in the user's
// language; the converter in English.
enum class PresetError {
    None,
    EmptyName,     // a name of nothing but spaces
    NameTaken,     // another preset has that name (built-ins' ids and display names count)
    NotFound,      // no preset of that name
    BuiltIn,       // a built-in preset cannot be renamed, replaced or deleted
    Unreadable,    // the file could not be opened or read
    Malformed,     // not a presets file, or one that breaks the format
    NewerVersion,  // a presets file of a later version than this program reads
    WriteFailed,   // the file could not be written; what was there is unchanged
    SavingBlocked, // the store's file is one this program cannot read, so it is not written over
};

// The latest format read, written when a preset holds a colour ramp (version 2 adds ramps; a
// file without them is written as version 1). Files of a later version are refused rather than
// read in part, so that nothing in them is lost by a save.
constexpr int kPresetFileVersion = 2;

// What was wrong with a presets file, for the window to word in the user's language.
struct PresetFileProblem
{
    PresetError error = PresetError::None;
    // Qt's words (translated with Qt's own) on a failed read or write or on broken JSON; empty
    // for the other problems.
    QString systemText;
    qsizetype byteOffset = -1; // broken JSON: where the parser stopped
    int presetNumber = 0;      // the preset (from 1) that breaks the format; 0: the file as a whole
    int version = 0;           // NewerVersion: the file's version
};

struct PresetFile
{
    QList<Preset> presets; // all saved presets, in the file's order
    PresetFileProblem problem;
};

// Reads a presets file (see README for the format). A file that fails anywhere gives no presets.
PresetFile readPresetFile(const QString& path);

// Writes the presets as a presets file, atomically: the file is either replaced whole or left as
// it was. Built-ins go out as plain presets under their display name. The folder is made if
// need be. Gives PresetError::None, or WriteFailed with Qt's words.
PresetFileProblem writePresetFile(const QString& path, const QList<Preset>& presets);

} // namespace rainquill
