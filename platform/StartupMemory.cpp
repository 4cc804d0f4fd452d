#include "platform/StartupMemory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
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

std::size_t pageRounded(std::size_t bytes)
{
    return roundUp(bytes, std::uintptr_t(sysconf(_SC_PAGESIZE)));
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

void* allocatePictureMemory(std::size_t bytes)
{
    if (bytes < kHugePage)
        return nullptr;
    // Map a huge page more than needed, then keep the span that starts on a
    // huge-page boundary.
    const std::size_t length = pageRounded(bytes);
    const std::size_t mapped = length + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const std::uintptr_t base = std::uintptr_t(raw);
    const std::uintptr_t start = roundUp(base, kHugePage);
    if (start > base)
        munmap(raw, start - base);
    if (base + mapped > start + length)
        munmap(reinterpret_cast<void*>(start + length), base + mapped - (start + length));
    madvise(reinterpret_cast<void*>(start), roundDown(bytes, kHugePage), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void releasePictureMemory(void* memory, std::size_t bytes)
{
    if (memory)
        munmap(memory, pageRounded(bytes));
}

#else

void prepareStartupHeap(std::size_t) { }

void* allocatePictureMemory(std::size_t)
{
    return nullptr;
}

void releasePictureMemory(void*, std::size_t) { }

#endif

} // namespace platform
