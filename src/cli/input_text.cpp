#include "cli/input_text.h"

#include "cli/cli_error.h"

#include <QFile>
#include <QStringDecoder>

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
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences: the lead byte fixes the length and the range of the second
        // byte, every further byte is 80..BF.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            return i;
        }
        if (size - i < length)
            return i;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return i;
        for (int k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < 0x80 || next > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

} // namespace rainquill::cli
