#pragma once

#include <cstddef>
#include <string>

namespace rainquill {

// Asks the system to back [data, data + bytes) with large pages where it can. Call it on memory
// not yet touched: a text of hundreds of megabytes then takes a few hundred page faults instead of
// tens of thousands, which on a virtual machine costs more than writing the text. Harmless where
// the system has no such pages.
void AdviseLargePages(void* data, std::size_t bytes);

// Room for `length` units in `text`, in large pages where the system has them.
template <typename Char> void ReserveInLargePages(std::basic_string<Char>& text, std::size_t length)
{
    if (text.capacity() >= length)
        return;
    text.reserve(length);
    AdviseLargePages(text.data(), text.capacity() * sizeof(Char));
}

} // namespace rainquill
