/*
 * Checks the Linux HID code without real devices. Descriptor parsing is tested with a table of
 * bytes; the backend is run on FIFOs in temporary folders, which take plain reads and writes but
 * no HID ioctls. Where a test needs chosen answers, a scripted system is handed to the backend in
 * place of the real one, and an inotify watch shows which nodes were really opened. The last tests
 * start the device change source and check which classes the process-wide accessors return, which
 * relies on initTestCase having cleared the simulator's makers.
 */
#include "platform/Backends.h"
#include "platform/DeviceChangeSource.h"
#include "platform/HidReportDescriptor.h"
#include "platform/HidScan.h"
#include "platform/LinuxDeviceChangeSource.h"
#include "platform/LinuxHidBackend.h"
#include "tests/simulator/support_sim.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace
{

// A FIFO in a temporary folder: a node that refuses the report ioctls as an
// old kernel's does.
struct FifoNode {
    // Linux opens a FIFO for reading and writing without waiting for a peer, and bytes written
    // through such a handle can be read back through it. The tests use this to play both host and
    // device.
    FifoNode()
        : path(dir.filePath(QStringLiteral("hid")))
        , made(dir.isValid() && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
    {
    }
    // The order of the members matters: path is built from dir and made from both, and members are
    // initialised in the order they are declared. The folder and the FIFO in it go away with dir.
    QTemporaryDir dir;
    QString path;
    bool made;
};

// The system below the backend as a test wants it: listed interfaces of its
// choosing, no sysfs descriptors, the ids of the listing for whatever node is
// open, and report requests that fail with the errnos of a script in turn
// (0, or past its end: the device answers).
class ScriptedSystem : public LinuxHidSystem
{
public:
    QVector<HidDeviceInfo> listed;
    QVector<int> inputScript;
    QVector<int> outputScript;
    int inputRequests = 0;
    int outputRequests = 0;
    QByteArray requestedOutput; // the last report SET_REPORT took

    // Differs from the 0xBB the stall test writes into the node, so one byte tells which way an
    // answer came.
    static constexpr std::uint8_t kAnswerMark = 0xAA;

    QVector<HidDeviceInfo> listInterfaces() override { return listed; }
    QByteArray sysfsDescriptor(const QString&) override { return QByteArray(); }
    bool rawInfo(int fd, std::uint16_t* vendorId, std::uint16_t* productId) override
    {
        // The backend passes only a descriptor, so the node is found through the link the kernel
        // keeps for it. That link holds the resolved path, which is why the listed path is made
        // canonical before the two are compared.
        const QString node = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        for (const HidDeviceInfo& info : qAsConst(listed)) {
            if (QFileInfo(info.path).canonicalFilePath() == node) {
                *vendorId = info.vendorId;
                *productId = info.productId;
                return true;
            }
        }
        // Also the result when nothing is listed, as in the stall test.
        return false;
    }
    int getInputReport(int, std::uint8_t* buf, int len) override
    {
        // value() gives 0 past the end of the script. The counter moves on failing requests too,
        // so a test can tell how often the request was asked.
        const int error = inputScript.value(inputRequests++);
        if (error != 0)
            return -error;
        if (len < 2)
            return -EINVAL;
        // Byte 0 is the place of the report id; the mark comes behind it.
        buf[0] = 0;
        buf[1] = kAnswerMark;
        return 2;
    }
    int setOutputReport(int, const std::uint8_t* data, int len) override
    {
        const int error = outputScript.value(outputRequests++);
        if (error != 0)
            return -error;
        // Reached only when the request succeeds, so a failed one leaves the previous report here;
        // the test clears it before each call.
        requestedOutput = QByteArray(reinterpret_cast<const char*>(data), len);
        return len;
    }
};

// The names of the files in a folder that were opened since the last look,
// as the kernel reports the opens.
class OpenWatch
{
public:
    // Non-blocking, so that the read loop in opened() ends once the queue is empty instead of
    // waiting for the next open.
    explicit OpenWatch(const QString& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    QSet<QString> opened()
    {
        // Reading takes the events out of the queue, so each look starts afresh. Several opens of
        // one file count as one name.
        QSet<QString> names;
        // The buffer is read through inotify_event pointers and needs their alignment.
        alignas(inotify_event) char buf[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // An event on the watched folder itself carries no name and is passed over.
                if (event->len > 0)
                    names.insert(QString::fromLocal8Bit(event->name));
                // Events vary in size: len counts the name with its padding, so header plus len
                // leads to the next one.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

// A usage page left at 0 stands for a listing that does not tell it; a scan by usage page then has
// to open the node to find out.
HidDeviceInfo listedInterface(const QString& path, std::uint16_t vendorId, std::uint16_t productId,
    std::uint16_t usagePage = 0, std::uint16_t usage = 0)
{
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = vendorId;
    info.productId = productId;
    info.usagePage = usagePage;
    info.usage = usage;
    return info;
}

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
    void scansOpenOnlyTheProcessor();
    void stallsDecideFromRepeatedFailures_data();
    void stallsDecideFromRepeatedFailures();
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

    // Lengths include the id byte even when the descriptor uses no report ids: 256 bytes of data
    // give 257.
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
    // The expected 16385 is 16384 and one more, in line with the id byte counted in the other
    // rows.
    QTest::newRow("huge size times count is capped, not wrapped")
        << QByteArray::fromHex("0600FF0901A10177FFFFFFFF97FFFFFFFF09018102C0") << true << 0xFF00 << 0x0001
        << 16385 << 0 << 0 << false;
    // For this row and the other invalid ones only the valid flag is compared; their zeros are
    // placeholders.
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
    // On a machine without HID devices there is nothing to loop over and both counts are 0, so the
    // test needs no hardware.
    for (const HidDeviceInfo& info : first)
        QVERIFY(!info.path.isEmpty());
    QCOMPARE(backend.enumerate().size(), first.size());
}

void TestLinuxHid::failsCleanlyOnAbsentPathsAndHandles()
{
    LinuxHidBackend backend;
    QCOMPARE(backend.open(QStringLiteral("/nonexistent/hidraw99"), HidAccess::ReadWrite), kInvalidHidHandle);
    // The only open so far has failed, so no handle can have this value. Reads must answer it with
    // -1 and the other calls with false, while cancelIo and close only have to return.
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
    // Starts at a value open() is not expected to give, so ENOENT must come from the call. It is
    // then left standing, so the 0 after the successful open shows that success overwrites an
    // older error.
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
        // Permissions are checked when a node is opened, so taking them away now affects only the
        // next open.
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
    // A FIFO knows no HID ioctl, so its ids cannot be read, yet the handle stays usable.
    QVERIFY(!backend.attributes(h, nullptr, nullptr));

    std::uint8_t buf[257] = {};
    // Nothing to read: the read gives up when its short wait is over, well
    // within the generous wait here.
    std::atomic<int> read { 0 };
    std::atomic<bool> returned { false };
    // The read runs on a thread of its own so that the test thread can put a limit on it: it asks
    // for 20 ms and is given 10 seconds to return.
    std::thread reader([&] {
        read = backend.getInputReport(h, buf, 257, 20);
        returned = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(returned, 10000);
    reader.join();
    QCOMPARE(read.load(), -1);

    const std::uint8_t report[4] = { 0x00, 0xE0, 0xA2, 0x05 };
    // The write puts all four bytes into the FIFO, the leading 0x00 included. The read gets those
    // four back and puts its own id byte in front, which makes five: 00 00 E0 A2 05.
    QVERIFY(backend.setOutputReport(h, report, 4));
    const int n = backend.getInputReport(h, buf, 257, 200);
    // No report ids: the id byte is put in front of what was read.
    QCOMPARE(n, 5);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buf), n), QByteArray::fromHex("0000E0A205"));

    backend.close(h);
    // A closed handle must be refused like one that was never opened.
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
    // This read finds GET_REPORT refused and turns the handle to plain reads. With a wait of 0 and
    // an empty FIFO it returns -1.
    QCOMPARE(backend.getInputReport(h, buf, 257, 0), -1);

    // Now readable input wakes the wait, and nothing is taken by it.
    QVERIFY(!backend.waitForInput(h, 20));
    const std::uint8_t report[4] = { 0x00, 0xE0, 0xA2, 0x05 };
    QVERIFY(backend.setOutputReport(h, report, 4));
    QVERIFY(backend.waitForInput(h, 5000));
    // Four bytes and the id byte show that the wait took nothing. The read also empties the FIFO,
    // so the waits below start with no input.
    QCOMPARE(backend.getInputReport(h, buf, 257, 0), 5);

    // A cancel or a close ends a wait that would last long.
    for (const bool closing : { false, true }) {
        // Starts as true, so the false checked below can only come from the wait. It is a plain
        // bool, which is fine because it is read only after join().
        bool woke = true;
        std::atomic<long> waiterId { 0 };
        std::thread waiter([&] {
            waiterId = currentThreadId();
            woke = backend.waitForInput(h, 60000);
        });
        // The id is 0 until the thread runs. Waiting until that thread sleeps makes the cancel or
        // close hit a wait in progress and not come before it.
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

void TestLinuxHid::scansOpenOnlyTheProcessor()
{
    // A folder of nodes: a keyboard and a security key whose descriptors sysfs
    // does not give, the processor, and a processor listed but gone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : { "keyboard", "key", "processor" })
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), 0600), 0);
    auto system = std::make_shared<ScriptedSystem>();
    // The four entries cover the cases of a scan: other ids with a known usage page, other ids
    // without one, the wanted ids, and the wanted ids with no node behind them.
    system->listed = {
        listedInterface(dir.filePath(QStringLiteral("keyboard")), 0x046D, 0xC31C, 0x0001, 0x0006),
        listedInterface(dir.filePath(QStringLiteral("key")), 0x1050, 0x0407),
        listedInterface(dir.filePath(QStringLiteral("processor")), 0x8888, 0x1234, 0xFF00, 0x0001),
        listedInterface(dir.filePath(QStringLiteral("gone")), 0x8888, 0x1234),
    };
    LinuxHidBackend backend(system);
    OpenWatch watch(dir.path());
    QVERIFY(watch.isValid());

    QCOMPARE(backend.enumerate().size(), 4);
    // Listing must not open a node. This look also empties the watch, so the next one shows only
    // what the scan opened.
    QVERIFY(watch.opened().isEmpty());

    const ProcessorScan scan = scanForProcessor(backend, 0x8888, 0x1234);
    QCOMPARE(scan.openable.size(), 1);
    QCOMPARE(scan.openable.front().path, dir.filePath(QStringLiteral("processor")));
    // The missing node has the wanted ids, so the scan tries it and must report it with its errno
    // rather than drop it. The watch cannot show that attempt, as there is no file to open.
    QCOMPARE(scan.refused.size(), 1);
    QCOMPARE(scan.refused.front().path, dir.filePath(QStringLiteral("gone")));
    QCOMPARE(scan.refused.front().error, ENOENT);
    QCOMPARE(watch.opened(), QSet<QString> { QStringLiteral("processor") });

    // An upgrade reads descriptors, but not of an interface listed with
    // another usage page.
    const QVector<HidDeviceInfo> upgrade = scanForUsagePage(backend, 0xFF00);
    // The keyboard is ruled out by its listed page 0x0001. The key has no listed page, so it is
    // opened, but nothing read there shows page 0xFF00 and it stays out of the result.
    QCOMPARE(upgrade.size(), 1);
    QCOMPARE(upgrade.front().path, dir.filePath(QStringLiteral("processor")));
    QCOMPARE(watch.opened(), (QSet<QString> { QStringLiteral("key"), QStringLiteral("processor") }));
}

void TestLinuxHid::stallsDecideFromRepeatedFailures_data()
{
    // Per call, in order: r answered by the report request, x failed, n
    // answered through the node's plain read or write.
    QTest::addColumn<bool>("output");
    QTest::addColumn<QVector<int>>("script");
    QTest::addColumn<QString>("calls");
    // Every script runs in both directions, since reading and writing must decide alike.
    for (const bool output : { false, true }) {
        const char* dir = output ? "output" : "input";
        // The single EPIPE fails the first call; the script is then used up, and later requests
        // are answered.
        QTest::addRow("%s: one stall, then the device answers", dir)
            << output << QVector<int> { EPIPE } << "xrr";
        // The first two stalls fail their calls. The third gives the request up, and that same
        // call already goes through the node, so it counts as n. The fourth asks nothing: three
        // requests in four calls.
        QTest::addRow("%s: stalls in a row give the request up", dir)
            << output << QVector<int> { EPIPE, EPIPE, EPIPE } << "xxnn";
        // The answer in the middle starts the count again: four stalls in all, but never three in
        // a row.
        QTest::addRow("%s: an answer between stalls keeps the request", dir)
            << output << QVector<int> { EPIPE, EPIPE, 0, EPIPE, EPIPE } << "xxrxxr";
        // ENOTTY needs no repetition: the first call already falls back, after one request.
        QTest::addRow("%s: a kernel without the request gives it up at once", dir)
            << output << QVector<int> { ENOTTY } << "nn";
        // Four failures are more than the three stalls that give up, so this shows that EIO is not
        // counted as one.
        QTest::addRow("%s: other failures keep the request", dir)
            << output << QVector<int> { EIO, EIO, EIO, EIO } << "xxxxr";
    }
}

void TestLinuxHid::stallsDecideFromRepeatedFailures()
{
    QFETCH(bool, output);
    QFETCH(QVector<int>, script);
    QFETCH(QString, calls);

    FifoNode node;
    QVERIFY(node.made);
    // The test keeps its own share of the system to read the counters and the recorded report
    // while the backend uses it.
    auto system = std::make_shared<ScriptedSystem>();
    (output ? system->outputScript : system->inputScript) = script;
    LinuxHidBackend backend(system);
    const HidHandle h = backend.open(node.path, HidAccess::ReadWrite);
    QVERIFY(h != kInvalidHidHandle);
    // The test's own end of the node: what the backend writes, or what it
    // should read through the node.
    const int other = ::open(QFile::encodeName(node.path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(other >= 0);

    const std::uint8_t nodeMark = 0xBB;
    for (int i = 0; i < calls.size(); ++i) {
        const char expected = calls.at(i).toLatin1();
        std::uint8_t buf[8] = {};
        if (output) {
            system->requestedOutput.clear();
            // The call's number is part of the report, so a report left from an earlier call
            // cannot pass for this one.
            const std::uint8_t report[3] = { 0x00, 0xE0, std::uint8_t(i) };
            QCOMPARE(backend.setOutputReport(h, report, 3), expected != 'x');
            const QByteArray sent(reinterpret_cast<const char*>(report), 3);
            QCOMPARE(system->requestedOutput, expected == 'r' ? sent : QByteArray());
            // The test's end does not block: an empty FIFO gives -1, which becomes an empty array
            // below. Reading also clears the node for the next call.
            const ssize_t n = ::read(other, buf, sizeof buf);
            QCOMPARE(n > 0 ? QByteArray(reinterpret_cast<const char*>(buf), int(n)) : QByteArray(),
                expected == 'n' ? sent : QByteArray());
        } else {
            // Written only before a call that should read the node; in the other cases the byte
            // would stay behind and be taken by a later read.
            if (expected == 'n')
                QCOMPARE(::write(other, &nodeMark, 1), ssize_t(1));
            const int n = backend.getInputReport(h, buf, sizeof buf, 1000);
            if (expected == 'x') {
                QCOMPARE(n, -1);
            } else {
                // Both ways give two bytes, the id byte and one mark, so only the mark tells them
                // apart.
                QCOMPARE(n, 2);
                QCOMPARE(int(buf[1]), int(expected == 'r' ? ScriptedSystem::kAnswerMark : nodeMark));
            }
        }
    }
    // The call that gives the request up asks it once more; none after it.
    QCOMPARE(output ? system->outputRequests : system->inputRequests,
        calls.count(QLatin1Char('r')) + calls.count(QLatin1Char('x'))
            + (calls.contains(QLatin1Char('n')) ? 1 : 0));
    ::close(other);
    backend.close(h);
}

void TestLinuxHid::udevMonitorStarts()
{
    LinuxDeviceChangeSource source;
    QVERIFY(!source.isRunning());
    QVERIFY(source.start());
    QVERIFY(source.isRunning());
    // Starting a source that already runs must succeed as well.
    QVERIFY(source.start());
    QCoreApplication::processEvents();
}

void TestLinuxHid::processAccessorsPickLinuxWithoutSimulation()
{
    // The cast gives null for any other class, so this fails if a simulated backend is still in
    // place.
    QVERIFY(std::dynamic_pointer_cast<LinuxHidBackend>(hidBackend()));
    QVERIFY(std::dynamic_pointer_cast<LinuxDeviceChangeSource>(deviceChangeSource()));
    // The name takes the Windows form whatever the platform, with the node's name in upper case:
    // hidraw3 becomes HIDRAW3.
    QCOMPARE(hidInterfaceName(0x8888, 0x1234, QStringLiteral("hidraw3")),
        QStringLiteral("\\\\?\\HID#VID_8888&PID_1234#HIDRAW3#{4D1E55B2-F16F-11CF-88CB-001111000030}"));
}

// This main creates a QCoreApplication without a GUI, which the event processing in the tests
// above needs.
QTEST_GUILESS_MAIN(TestLinuxHid)
#include "test_linux_hid.moc"
