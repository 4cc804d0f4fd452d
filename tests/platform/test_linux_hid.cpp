#include "platform/Backends.h"
#include "platform/DeviceChangeSource.h"
#include "platform/HidReportDescriptor.h"
#include "platform/LinuxDeviceChangeSource.h"
#include "platform/LinuxHidBackend.h"
#include "tests/simulator/support_sim.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace
{

// A FIFO in a temporary folder: a node that refuses the report ioctls as an
// old kernel's does.
struct FifoNode {
    FifoNode()
        : path(dir.filePath(QStringLiteral("hid")))
        , made(dir.isValid() && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
    {
    }
    QTemporaryDir dir;
    QString path;
    bool made;
};

} // namespace

class TestLinuxHid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parsesReportDescriptor_data();
    void parsesReportDescriptor();
    void enumeratesWithoutFailing();
    void failsCleanlyOnAbsentPathsAndHandles();
    void openKeepsItsReason();
    void fallsBackToReadAndWrite();
    void waitsForInputOnTheNode();
    void udevMonitorStarts();
    void processAccessorsPickLinuxWithoutSimulation();
};

void TestLinuxHid::initTestCase()
{
    // This executable checks the real backend: no simulated devices.
    setBackendMakers(nullptr, nullptr);
}

void TestLinuxHid::parsesReportDescriptor_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("usagePage");
    QTest::addColumn<int>("usage");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("feature");
    QTest::addColumn<bool>("reportIds");

    QTest::newRow("vendor 256-byte reports")
        << QByteArray::fromHex("0600FF0901A101150026FF0075089600010901810209019102C0") << true << 0xFF00
        << 0x0001 << 257 << 257 << 0 << false;
    QTest::newRow("upgrade collection with feature report")
        << QByteArray::fromHex("0600FF0A55AAA1017508960001090181020901910295400901B102C0") << true << 0xFF00
        << 0xAA55 << 257 << 257 << 65 << false;
    QTest::newRow("two collections with report ids, longest report wins")
        << QByteArray::fromHex("05010906A1018501750195088102950675088100C0050C0901A1018502751095018100C0")
        << true << 0x0001 << 0x0006 << 8 << 0 << 0 << true;
    QTest::newRow("extended usage, push and pop")
        << QByteArray::fromHex("0B01000D00A1017508A4751095028102B495048102C0") << true << 0x000D << 0x0001
        << 9 << 0 << 0 << false;
    QTest::newRow("long item skipped") << QByteArray::fromHex("FE02AA11220600FF0901A101750895048102C0")
                                       << true << 0xFF00 << 0x0001 << 5 << 0 << 0 << false;
    QTest::newRow("huge size times count is capped, not wrapped")
        << QByteArray::fromHex("0600FF0901A10177FFFFFFFF97FFFFFFFF09018102C0") << true << 0xFF00 << 0x0001
        << 16385 << 0 << 0 << false;
    QTest::newRow("truncated item") << QByteArray::fromHex("0600") << false << 0 << 0 << 0 << 0 << 0 << false;
    QTest::newRow("no collection") << QByteArray::fromHex("75089501") << false << 0 << 0 << 0 << 0 << 0
                                   << false;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0 << 0 << 0 << false;
}

void TestLinuxHid::parsesReportDescriptor()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(bool, valid);
    QFETCH(int, usagePage);
    QFETCH(int, usage);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, feature);
    QFETCH(bool, reportIds);

    const HidReportSummary s = parseHidReportDescriptor(descriptor);
    QCOMPARE(s.valid, valid);
    if (!valid)
        return;
    QCOMPARE(int(s.usagePage), usagePage);
    QCOMPARE(int(s.usage), usage);
    QCOMPARE(s.inputReportLength, input);
    QCOMPARE(s.outputReportLength, output);
    QCOMPARE(s.featureReportLength, feature);
    QCOMPARE(s.usesReportIds, reportIds);
}

void TestLinuxHid::enumeratesWithoutFailing()
{
    LinuxHidBackend backend;
    const QVector<HidDeviceInfo> first = backend.enumerate();
    for (const HidDeviceInfo& info : first)
        QVERIFY(!info.path.isEmpty());
    QCOMPARE(backend.enumerate().size(), first.size());
}

void TestLinuxHid::failsCleanlyOnAbsentPathsAndHandles()
{
    LinuxHidBackend backend;
    QCOMPARE(backend.open(QStringLiteral("/nonexistent/hidraw99"), HidAccess::ReadWrite), kInvalidHidHandle);
    constexpr HidHandle kNeverOpened = 123456;
    std::uint8_t buf[257] = {};
    std::uint16_t vid = 0;
    QVERIFY(!backend.attributes(kNeverOpened, &vid, nullptr));
    QVERIFY(!backend.setOutputReport(kNeverOpened, buf, 257));
    QCOMPARE(backend.getInputReport(kNeverOpened, buf, 257), -1);
    QVERIFY(!backend.waitForInput(kNeverOpened, 5));
    QVERIFY(!backend.setFeatureReport(kNeverOpened, buf, 3));
    QCOMPARE(backend.getFeatureReport(kNeverOpened, buf, 3), -1);
    backend.cancelIo(kNeverOpened);
    backend.close(kNeverOpened);
}

void TestLinuxHid::openKeepsItsReason()
{
    LinuxHidBackend backend;
    int error = -1;
    QCOMPARE(backend.open(QStringLiteral("/nonexistent/hidraw99"), HidAccess::ReadWrite, &error),
        kInvalidHidHandle);
    QCOMPARE(error, ENOENT);

    FifoNode node;
    QVERIFY(node.made);
    const HidHandle h = backend.open(node.path, HidAccess::ReadWrite, &error);
    QVERIFY(h != kInvalidHidHandle);
    QCOMPARE(error, 0);
    backend.close(h);

    // A node this user may not open; root opens it whatever its mode says.
    if (::geteuid() != 0) {
        QCOMPARE(::chmod(QFile::encodeName(node.path).constData(), 0), 0);
        QCOMPARE(backend.open(node.path, HidAccess::ReadWrite, &error), kInvalidHidHandle);
        QCOMPARE(error, EACCES);
    }
}

void TestLinuxHid::fallsBackToReadAndWrite()
{
    // Without the report ioctls both directions must go through the plain
    // write/read path.
    FifoNode node;
    QVERIFY(node.made);

    LinuxHidBackend backend;
    const HidHandle h = backend.open(node.path, HidAccess::ReadWrite);
    QVERIFY(h != kInvalidHidHandle);
    QVERIFY(!backend.attributes(h, nullptr, nullptr));

    std::uint8_t buf[257] = {};
    // Nothing to read: the read gives up when its short wait is over, well
    // within the generous wait here.
    std::atomic<int> read { 0 };
    std::atomic<bool> returned { false };
    std::thread reader([&] {
        read = backend.getInputReport(h, buf, 257, 20);
        returned = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(returned, 10000);
    reader.join();
    QCOMPARE(read.load(), -1);

    const std::uint8_t report[4] = { 0x00, 0xE0, 0xA2, 0x05 };
    QVERIFY(backend.setOutputReport(h, report, 4));
    const int n = backend.getInputReport(h, buf, 257, 200);
    // No report ids: the id byte is put in front of what was read.
    QCOMPARE(n, 5);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buf), n), QByteArray::fromHex("0000E0A205"));

    backend.close(h);
    QVERIFY(!backend.setOutputReport(h, report, 4));
}

void TestLinuxHid::waitsForInputOnTheNode()
{
    FifoNode node;
    QVERIFY(node.made);
    LinuxHidBackend backend;
    const HidHandle h = backend.open(node.path, HidAccess::ReadWrite);
    QVERIFY(h != kInvalidHidHandle);

    // Until a read has found GET_REPORT refused, the node is only asked:
    // each wait is one ask step.
    QVERIFY(backend.waitForInput(h, 1000));
    std::uint8_t buf[257] = {};
    QCOMPARE(backend.getInputReport(h, buf, 257, 0), -1);

    // Now readable input wakes the wait, and nothing is taken by it.
    QVERIFY(!backend.waitForInput(h, 20));
    const std::uint8_t report[4] = { 0x00, 0xE0, 0xA2, 0x05 };
    QVERIFY(backend.setOutputReport(h, report, 4));
    QVERIFY(backend.waitForInput(h, 5000));
    QCOMPARE(backend.getInputReport(h, buf, 257, 0), 5);

    // A cancel or a close ends a wait that would last long.
    for (const bool closing : { false, true }) {
        bool woke = true;
        std::atomic<long> waiterId { 0 };
        std::thread waiter([&] {
            waiterId = currentThreadId();
            woke = backend.waitForInput(h, 60000);
        });
        QTRY_VERIFY(waiterId != 0 && threadSleeps(waiterId));
        if (closing)
            backend.close(h);
        else
            backend.cancelIo(h);
        waiter.join();
        QVERIFY(!woke);
        // The cancel stays pending until a read takes it.
        if (!closing)
            QCOMPARE(backend.getInputReport(h, buf, 257, 0), -1);
    }
    QVERIFY(!backend.waitForInput(h, 5));
}

void TestLinuxHid::udevMonitorStarts()
{
    LinuxDeviceChangeSource source;
    QVERIFY(!source.isRunning());
    QVERIFY(source.start());
    QVERIFY(source.isRunning());
    QVERIFY(source.start());
    QCoreApplication::processEvents();
}

void TestLinuxHid::processAccessorsPickLinuxWithoutSimulation()
{
    QVERIFY(std::dynamic_pointer_cast<LinuxHidBackend>(hidBackend()));
    QVERIFY(std::dynamic_pointer_cast<LinuxDeviceChangeSource>(deviceChangeSource()));
    QCOMPARE(hidInterfaceName(0x8888, 0x1234, QStringLiteral("hidraw3")),
        QStringLiteral("\\\\?\\HID#VID_8888&PID_1234#HIDRAW3#{4D1E55B2-F16F-11CF-88CB-001111000030}"));
}

QTEST_GUILESS_MAIN(TestLinuxHid)
#include "test_linux_hid.moc"
