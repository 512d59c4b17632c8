#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>

#include <string_view>

namespace rainquill::cli {

// Collects output as UTF-8 and writes it to the device in large pieces.
// A failed write throws CliError (kExitFailure) naming the output and the reason.
class ChunkedOutput
{
public:
    ChunkedOutput(QIODevice& device, QString name);

    void append(std::u16string_view text);
    void append(std::string_view bytes);
    // Writes what is still held.
    void flush();

private:
    void flushIfFull();

    QIODevice& m_device;
    QString m_name;
    QStringEncoder m_encoder;
    QByteArray m_buffer;
};

// A text whose lines end in CR LF, written as it is or, with lfLineEnds, with LF line ends.
void writeText(ChunkedOutput& out, std::u16string_view text, bool lfLineEnds);
void writeText(ChunkedOutput& out, std::string_view text, bool lfLineEnds);

} // namespace rainquill::cli
