/*
 * Reads the whole input, from a named file or from standard input when the path is empty, and
 * turns its bytes into a QString. readInput's bytes are handed to decodeInput. A failure to open,
 * a failure to read and malformed bytes each end in a CliError with kExitFailure whose message
 * starts with the input's name.
 */
#include "cli/input_text.h"

#include "cli/cli_error.h"
#include "markup/text_encoding.h"

#include <QFile>

#include <cstdio>

namespace rainquill::cli {

QString inputName(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("standard input") : path;
}

QByteArray readInput(const QString& path)
{
    QFile file;
    bool opened = false;
    if (path.isEmpty()) {
        // An empty path opens the standard input descriptor that is already open instead of a
        // file, so both cases share the same readAll and error checks.
        opened = file.open(fileno(stdin), QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        throw CliError(kExitFailure,
                       QStringLiteral("%1: %2").arg(inputName(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so a read that fails partway shows only through error();
    // without this check partial input would be returned as if whole.
    if (file.error() != QFileDevice::NoError)
        throw CliError(kExitFailure,
                       QStringLiteral("%1: %2").arg(inputName(path), file.errorString()));
    return bytes;
}

QString decodeInput(const QByteArray& bytes, const QString& name, const QString& encoding)
{
    const DecodedBytes decoded = decodeText(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), encoding.toStdString());
    if (!decoded.ok()) {
        throw CliError(kExitFailure, QStringLiteral("%1: not valid %2 at byte offset %3")
                                         .arg(name, QString::fromStdString(decoded.encoding))
                                         .arg(decoded.malformedAt));
    }
    return QString::fromStdU16String(decoded.text);
}

} // namespace rainquill::cli
