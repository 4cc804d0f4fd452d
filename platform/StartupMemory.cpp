#include "platform/StartupMemory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace platform
{

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)

namespace
{

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

std::uintptr_t roundDown(std::uintptr_t value, std::uintptr_t unit)
{
    return value & ~(unit - 1);
}

std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t unit)
{
    return roundDown(value + unit - 1, unit);
}

} // namespace

void prepareStartupHeap(std::size_t bytes)
{
    // malloc's defaults, which setting any threshold freezes.
    constexpr int kDefaultTopPad = 128 << 10;
    constexpr int kDefaultMmapThreshold = 128 << 10;
    // Larger than the heap's free top at start-up, so malloc grows the heap
    // for it, by the padding.
    constexpr std::size_t kFirstBlock = 512 << 10;
    // The grown span stays until the frame has filled it: malloc gives back
    // a free top larger than the trim threshold at the next free.
    mallopt(M_TRIM_THRESHOLD, int(2 * bytes));
    mallopt(M_MMAP_THRESHOLD, int(2 * kFirstBlock));
    mallopt(M_TOP_PAD, int(bytes));
    void* first = std::malloc(kFirstBlock);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    if (first) {
        // Whole huge pages inside the span only: one reaching past what the
        // frame fills would be resident whole.
        const std::uintptr_t start = roundUp(std::uintptr_t(first), kHugePage);
        const std::uintptr_t end = roundDown(std::uintptr_t(first) + bytes, kHugePage);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    std::free(first);
}

#else

void prepareStartupHeap(std::size_t) { }

#endif

} // namespace platform
