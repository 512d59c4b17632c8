#include "cli/output_text.h"

#include "cli/cli_error.h"

#include <algorithm>

namespace rainquill::cli {

namespace {

constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

template <typename Char>
void writeWithLineEnds(ChunkedOutput& out, std::basic_string_view<Char> text, bool lfLineEnds)
{
    if (!lfLineEnds) {
        out.append(text);
        return;
    }
    // Every LF of a converter text ends a line and follows the CR of its line end; a CR that
    // comes from the input never stands right before an LF.
    static constexpr Char kCrLf[] = {Char('\r'), Char('\n'), Char(0)};
    std::size_t start = 0;
    for (std::size_t crlf = text.find(kCrLf); crlf != text.npos; crlf = text.find(kCrLf, start)) {
        out.append(text.substr(start, crlf - start));
        start = crlf + 1; // keep the LF
    }
    out.append(text.substr(start));
}

} // namespace

ChunkedOutput::ChunkedOutput(QIODevice& device, QString name)
    : m_device(device), m_name(std::move(name)),
      m_encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless)
{
    m_buffer.reserve(kChunkBytes + kChunkBytes / 4);
}

void ChunkedOutput::append(std::u16string_view text)
{
    // Encoded in slices so that one huge text never needs a second copy of its own size. A slice
    // never ends between the two halves of a surrogate pair.
    while (!text.empty()) {
        std::size_t slice = std::min<std::size_t>(text.size(), kChunkBytes / 3);
        if (slice < text.size() && QChar::isHighSurrogate(text[slice - 1]))
            ++slice;
        const QStringView view(text.data(), static_cast<qsizetype>(slice));
        const qsizetype used = m_buffer.size();
        m_buffer.resize(used + m_encoder.requiredSpace(view.size()));
        char* end = m_encoder.appendToBuffer(m_buffer.data() + used, view);
        m_buffer.truncate(end - m_buffer.constData());
        text.remove_prefix(slice);
        flushIfFull();
    }
}

void ChunkedOutput::append(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t slice = std::min<std::size_t>(bytes.size(), kChunkBytes);
        m_buffer.append(bytes.data(), static_cast<qsizetype>(slice));
        bytes.remove_prefix(slice);
        flushIfFull();
    }
}

void ChunkedOutput::flushIfFull()
{
    if (m_buffer.size() >= kChunkBytes)
        flush();
}

void ChunkedOutput::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_device.write(m_buffer) != m_buffer.size())
        throw CliError(kExitFailure, QStringLiteral("%1: %2").arg(m_name, m_device.errorString()));
    m_buffer.clear();
    m_buffer.reserve(kChunkBytes + kChunkBytes / 4);
}

void writeText(ChunkedOutput& out, std::u16string_view text, bool lfLineEnds)
{
    writeWithLineEnds(out, text, lfLineEnds);
}

void writeText(ChunkedOutput& out, std::string_view text, bool lfLineEnds)
{
    writeWithLineEnds(out, text, lfLineEnds);
}

} // namespace rainquill::cli
