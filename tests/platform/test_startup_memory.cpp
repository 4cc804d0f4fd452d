/*
 * Checks on anonymous mappings that memory can be populated ahead of use without changing what it
 * holds, and that ranges which are not mapped, or empty, are refused. The kernel itself is asked,
 * through mincore, how many pages are there before and after.
 */
#include "platform/StartupMemory.h"

#include <QtTest>
#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

class TestStartupMemory : public QObject
{
    Q_OBJECT

private slots:
    void populatedPagesAreThereUnchanged();
    void refusesWhatIsNotMapped();
};

namespace
{

constexpr int kPages = 64;

long pageSize()
{
    return sysconf(_SC_PAGESIZE);
}

int residentPages(void* begin, std::size_t bytes)
{
    // mincore fills one byte per page, so the count is rounded up to whole pages.
    std::vector<unsigned char> pages((bytes + std::size_t(pageSize()) - 1) / std::size_t(pageSize()));
    if (mincore(begin, bytes, pages.data()) != 0)
        return -1;
    // Only the lowest bit tells whether a page is resident; the others are masked off.
    return int(std::count_if(pages.cbegin(), pages.cend(), [](unsigned char page) { return page & 1; }));
}

} // namespace

// A fresh mapping has only the pages that were touched. Populated from
// inside its first and last pages, it has all of them, and the byte written
// before is still there.
void TestStartupMemory::populatedPagesAreThereUnchanged()
{
    const std::size_t bytes = std::size_t(pageSize()) * kPages;
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapping != MAP_FAILED);
    auto* memory = static_cast<unsigned char*>(mapping);
    // Byte 7 of the sixth page, so exactly one page is touched.
    const std::size_t written = std::size_t(pageSize()) * 5 + 7;
    memory[written] = 0x5A;
    QCOMPARE(residentPages(mapping, bytes), 1);

    const bool populated = platform::populateForWrite(memory + 100, bytes - 200);
    const int resident = residentPages(mapping, bytes);
    const unsigned char kept = memory[written];
    // Read after the count, because touching a page would itself bring it in.
    const unsigned char fresh = memory[bytes - 1];
    // Unmapped before the checks, as each of them can leave the function.
    munmap(mapping, bytes);
    if (!populated)
        QSKIP("this kernel cannot populate memory ahead of use (Linux 5.14 and later can)");
    QCOMPARE(resident, kPages);
    QCOMPARE(kept, static_cast<unsigned char>(0x5A));
    QCOMPARE(fresh, static_cast<unsigned char>(0));
}

void TestStartupMemory::refusesWhatIsNotMapped()
{
    const std::size_t bytes = std::size_t(pageSize()) * kPages;
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapping != MAP_FAILED);
    munmap(mapping, bytes);
    QVERIFY(!platform::populateForWrite(mapping, bytes));
    QVERIFY(!platform::populateForWrite(nullptr, bytes));
    char byte = 0;
    // A valid address with a length of 0 is refused too.
    QVERIFY(!platform::populateForWrite(&byte, 0));
}

QTEST_APPLESS_MAIN(TestStartupMemory)
#include "test_startup_memory.moc"
