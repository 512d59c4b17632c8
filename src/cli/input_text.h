#pragma once

#include <QByteArray>
#include <QString>

namespace rainquill::cli {

// How errors name the input: the path, or "standard input" for an empty path.
QString inputName(const QString& path);

// All bytes of the file, or of standard input for an empty path.
// Throws CliError (kExitFailure) naming the input and the reason when it cannot be read.
QByteArray readInput(const QString& path);

// Decodes the bytes as the encoding says (an ICU name it knows), or as their byte order mark says,
// which is dropped. Nothing is replaced: throws CliError (kExitFailure) naming the encoding and
// the byte offset of the first sequence that is not text in it.
QString decodeInput(const QByteArray& bytes, const QString& name, const QString& encoding);

} // namespace rainquill::cli
