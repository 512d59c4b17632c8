#include "cli/input_text.h"

#include "cli/cli_error.h"

#include <QFile>
#include <QStringDecoder>

#include <unicode/utf8.h>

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
        opened = file.open(fileno(stdin), QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        throw CliError(kExitFailure,
                       QStringLiteral("%1: %2").arg(inputName(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CliError(kExitFailure,
                       QStringLiteral("%1: %2").arg(inputName(path), file.errorString()));
    return bytes;
}

QString decodeInput(const QByteArray& bytes, const QString& name)
{
    // Stateless, so that a sequence cut short at the very end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        const qsizetype offset = firstMalformedUtf8(bytes);
        throw CliError(
            kExitFailure,
            offset >= 0
                ? QStringLiteral("%1: not valid UTF-8 at byte offset %2").arg(name).arg(offset)
                : QStringLiteral("%1: not valid UTF-8").arg(name));
    }
    return text;
}

qsizetype firstMalformedUtf8(QByteArrayView bytes)
{
    // ICU's reading of UTF-8 refuses exactly what is not well-formed (overlong forms, surrogates,
    // code points beyond U+10FFFF, sequences cut short); it leaves where an ill-formed sequence
    // starts for us to say.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype start = i;
        UChar32 c = 0;
        U8_NEXT(data, i, size, c);
        if (c < 0)
            return start;
    }
    return -1;
}

} // namespace rainquill::cli
