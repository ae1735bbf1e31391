// Huge-page advice for picture-sized buffers.
#include "imageio/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace kestrom {

namespace {

constexpr uintptr_t HugePage = uintptr_t(2) << 20;

} // namespace

void adviseHugePages(const void* data, size_t bytes)
{
    // Only whole huge pages inside the range: advice past its ends would reach
    // memory that belongs to something else.
    const auto start = (reinterpret_cast<uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(HugePage - 1);
    if (data == nullptr || end <= start)
        return;
    // Advice only: where huge pages are off or refused, small ones serve as before.
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

} // namespace kestrom
