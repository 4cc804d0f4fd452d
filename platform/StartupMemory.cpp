#include "platform/StartupMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform
{

namespace
{

// `unit` is a power of two.
[[maybe_unused]] std::uintptr_t roundDown(std::uintptr_t value, std::uintptr_t unit)
{
    return value & ~(unit - 1);
}

[[maybe_unused]] std::uintptr_t roundUp(std::uintptr_t value, std::uintptr_t unit)
{
    return roundDown(value + unit - 1, unit);
}

} // namespace

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)

namespace
{

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

// malloc's chunk header, its size and the previous chunk's, which lies just
// before the memory it returns.
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);

// Moves the program break so that the next chunk malloc carves from new heap
// returns memory starting on a huge-page boundary, and returns that boundary
// (0 where the break cannot be moved). The skipped rest of the huge page the
// heap has begun is never touched: malloc goes on from the new break, as
// after any other caller's sbrk.
std::uintptr_t moveBreakBeforeHugePage()
{
    void* const current = sbrk(0);
    if (current == reinterpret_cast<void*>(-1))
        return 0;
    const std::uintptr_t now = std::uintptr_t(current);
    const std::uintptr_t boundary = roundUp(now + kChunkHeader, kHugePage);
    if (sbrk(std::intptr_t(boundary - kChunkHeader - now)) == reinterpret_cast<void*>(-1))
        return 0;
    return boundary;
}

} // namespace

void prepareStartupHeap(std::size_t bytes, std::size_t ownMappingFrom)
{
    constexpr int kDefaultTopPad = 128 << 10; // malloc's
    // A fresh page is only backed by a huge page if nothing in its 2 MiB has
    // been touched, and malloc writes a chunk header wherever it splits the
    // heap. So the span is grown as one block starting on a boundary, whose
    // only headers lie just before and just after it, and advised before it
    // is freed back to malloc's top; the grown span then stays until the frame
    // has filled it, since malloc gives back a free top only when it is larger
    // than the trim threshold.
    const std::uintptr_t spanStart = moveBreakBeforeHugePage();
    mallopt(M_TRIM_THRESHOLD, int(2 * bytes));
    mallopt(M_MMAP_THRESHOLD, int(2 * bytes));
    mallopt(M_TOP_PAD, 0);
    void* span = std::malloc(bytes);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    // A fixed threshold, where malloc would otherwise raise its own as it
    // frees mapped blocks; setting any threshold stops that.
    mallopt(M_MMAP_THRESHOLD, int(ownMappingFrom));
    // Only where malloc grew its heap from the moved break (not another
    // allocator, nor a heap that had to be mapped elsewhere), and whole huge
    // pages only: one reaching past what the frame fills would be resident
    // whole.
    const std::uintptr_t end = roundDown(spanStart + bytes, kHugePage);
    if (span && spanStart != 0 && std::uintptr_t(span) == spanStart && end > spanStart)
        madvise(span, end - spanStart, MADV_HUGEPAGE);
    std::free(span);
}

#else

void prepareStartupHeap(std::size_t, std::size_t) { }

#endif

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)

bool populateForWrite(void* begin, std::size_t bytes)
{
    // The kernel holds the process's memory map while it populates, and a
    // thread that maps memory meanwhile (a library, a font file, a large
    // block) waits for the whole call: one chunk per call keeps each wait
    // short.
    constexpr std::uintptr_t kChunkBytes = 256 << 10;
    const long page = sysconf(_SC_PAGESIZE);
    if (!begin || bytes == 0 || page <= 0)
        return false;
    // Whole pages: populating changes no byte, so the pages the range shares
    // at its ends are left as they are.
    const auto unit = std::uintptr_t(page);
    const std::uintptr_t first = roundDown(std::uintptr_t(begin), unit);
    const std::uintptr_t end = roundUp(std::uintptr_t(begin) + bytes, unit);
    for (std::uintptr_t at = first; at < end; at += kChunkBytes) {
        const std::uintptr_t stop = std::min(end, at + kChunkBytes);
        if (madvise(reinterpret_cast<void*>(at), stop - at, MADV_POPULATE_WRITE) != 0)
            return false;
    }
    return true;
}

#else

bool populateForWrite(void*, std::size_t)
{
    return false;
}

#endif

} // namespace platform
