#pragma once

#include <QObject>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace rainquill {

// A preview page that may still be being written: one thread appends to it while the browser
// reads what is there, so a large page starts to show before it is whole. Make it on the thread
// that shows it; any thread may then write it and read it.
class PreviewPageStream : public QObject
{
    Q_OBJECT
public:
    PreviewPageStream() = default;
    // A page written whole.
    static std::shared_ptr<PreviewPageStream> whole(std::string_view page);

    // Room for a page of this many bytes, so that it is never moved as it grows.
    void reserve(std::size_t bytes);
    void append(std::string_view text);
    // The page is whole.
    void finish();

    // Copies up to `n` bytes from `offset` into `data`; returns how many: none when the page has
    // nothing past `offset` yet, or ends there.
    std::size_t read(std::size_t offset, char* data, std::size_t n) const;
    std::size_t size() const;
    bool isFinished() const;
    // The page as far as it is written.
    std::string text() const;

signals:
    // More of the page is there, or it is whole. Emitted on the writing thread.
    void grew();

private:
    mutable std::mutex m_mutex;
    std::string m_text;
    bool m_finished = false;
};

using PreviewPage = std::shared_ptr<PreviewPageStream>;

} // namespace rainquill
