/*
 * Asks Linux to back the whole 2 MiB pages inside a buffer with huge pages; elsewhere this does
 * nothing.
 */
#include "app/preview/large_memory.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace rainquill {

void AdviseLargePages(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (bytes < 2 * kLargePage)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up, end rounds down: 5 MiB at 1 MiB advises [2 MiB, 6 MiB).
    const std::uintptr_t first = (at + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (at + bytes) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace rainquill
