/*
 * Rounds the span inward to whole pages and asks the kernel to make them present and writable at
 * once; without MADV_POPULATE_WRITE it does nothing.
 */
#include "residency.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void makeResident(const void *begin, const void *end)
{
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Begin rounds up and end rounds down (mask needs a power-of-two page size), so only pages
    // wholly inside are touched: page 4096, begin 5000 gives 8192.
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}
