#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rainquill::cli {

// How errors name the input: the path, or "standard input" for an empty path.
QString inputName(const QString& path);

// All bytes of the file, or of standard input for an empty path.
// Throws CliError (kExitFailure) naming the input and the reason when it cannot be read.
QByteArray readInput(const QString& path);

// Decodes strict UTF-8 (a leading byte order mark is dropped). Throws CliError (kExitFailure)
// naming the byte offset of the first malformed sequence.
QString decodeInput(const QByteArray& bytes, const QString& name);

// Offset of the first byte that does not start a well-formed UTF-8 sequence (no overlong forms,
// no surrogates, nothing above U+10FFFF, nothing cut short), or -1 when all of it is well formed.
qsizetype firstMalformedUtf8(QByteArrayView bytes);

} // namespace rainquill::cli
