#include "platform/StartupMemory.h"

#include <QtTest>
#include <cstdint>
#include <cstring>

using namespace platform;

class TestStartupMemory : public QObject
{
    Q_OBJECT

private slots:
    void pictureMemory_data();
    void pictureMemory();
};

void TestStartupMemory::pictureMemory_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("given");

    constexpr qint64 huge = qint64(2) << 20;
    QTest::newRow("smaller than a huge page") << huge - 1 << false;
    QTest::newRow("one huge page") << huge << true;
    QTest::newRow("the window background") << qint64(1200 * 700 * 4) << true;
    QTest::newRow("not a whole page") << 2 * huge + 123 << true;
}

// What is given starts on a huge-page boundary and can be written to its
// last byte: trimming the mapping to that boundary must not cut the span.
void TestStartupMemory::pictureMemory()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, given);

    void* memory = allocatePictureMemory(std::size_t(bytes));
    if (!given) {
        QVERIFY(memory == nullptr);
        return;
    }
    QVERIFY(memory != nullptr);
    QCOMPARE(std::uintptr_t(memory) % (std::uintptr_t(2) << 20), std::uintptr_t(0));
    auto* bytesOf = static_cast<unsigned char*>(memory);
    QCOMPARE(int(bytesOf[0]), 0);
    QCOMPARE(int(bytesOf[bytes - 1]), 0);
    std::memset(bytesOf, 0x5a, std::size_t(bytes));
    QCOMPARE(int(bytesOf[bytes - 1]), 0x5a);
    releasePictureMemory(memory, std::size_t(bytes));
}

QTEST_APPLESS_MAIN(TestStartupMemory)
#include "test_startup_memory.moc"
