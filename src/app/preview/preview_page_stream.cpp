/*
 * Keeps a page as a mutex-guarded string that writers extend and readers copy from by offset.
 * Append and finish emit grew only after releasing the lock, so a directly connected slot can read
 * the stream again.
 */
#include "app/preview/preview_page_stream.h"

#include "app/preview/large_memory.h"

#include <algorithm>
#include <cstring>

namespace rainquill {

// No lock is needed because no other thread can reach the stream before it is returned.
std::shared_ptr<PreviewPageStream> PreviewPageStream::whole(std::string_view page)
{
    auto stream = std::make_shared<PreviewPageStream>();
    stream->m_text.assign(page);
    stream->m_finished = true;
    return stream;
}

void PreviewPageStream::reserve(std::size_t bytes)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ReserveInLargePages(m_text, bytes);
}

void PreviewPageStream::append(std::string_view text)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_text.append(text);
    }
    emit grew();
}

void PreviewPageStream::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    emit grew();
}

std::size_t PreviewPageStream::read(std::size_t offset, char* data, std::size_t n) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (offset >= m_text.size())
        return 0;
    // Offset 10 in a 14-byte page with n = 8 copies 4 bytes.
    const std::size_t count = std::min(n, m_text.size() - offset);
    std::memcpy(data, m_text.data() + offset, count);
    return count;
}

std::size_t PreviewPageStream::size() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_text.size();
}

bool PreviewPageStream::isFinished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

std::string PreviewPageStream::text() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

} // namespace rainquill
