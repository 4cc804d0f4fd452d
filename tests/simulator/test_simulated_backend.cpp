/*
 * Checks the simulated HID backend through the calls a host makes: interfaces are added or plugged
 * in, opened by path, and then used through handles to exchange reports. Counters per handle and
 * per path show which calls took effect. The tests of timeouts and early ends block in a read on a
 * second thread while the main thread watches it, and the event tests spy on the backend's change
 * source. The last test works on the process-wide backend and needs DSP_HID_BACKEND set to
 * simulated before the program starts; the others build their own.
 */
#include "platform/DeviceChangeSource.h"
#include "platform/HidMatching.h"
#include "support_sim.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <thread>

using namespace platform;

namespace
{
// Leaves the path unset; the tests read it from info() once the interface has been added to a
// backend. The defaults give the same usage and report lengths as a simulated DSP, so ids alone
// can tell the two apart.
HidDeviceInfo otherInfo(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t usage = 0x0001)
{
    HidDeviceInfo info;
    info.vendorId = vendorId;
    info.productId = productId;
    info.usagePage = 0xFF00;
    info.usage = usage;
    info.inputReportLength = 257;
    info.outputReportLength = 257;
    return info;
}

// An interface that is not a SimulatedDsp, so dsp(index) passes over it although enumerate lists
// it.
class PlainInterface : public SimulatedHidInterface
{
public:
    using SimulatedHidInterface::SimulatedHidInterface;
};

// Ids as a listener parses them from the interface name of an event.
QPair<uint, uint> idsInName(const QString& name)
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // A name that does not parse gives the pair 0, 0, which matches none of the ids the tests
    // expect, so the comparison fails there.
    if (!parseInterfaceIds(name, &vendorId, &productId))
        return { 0, 0 };
    return { vendorId, productId };
}

// The length field 04 00 is low byte first and counts the four bytes that follow it. The request
// changes nothing in the device, so it can be sent repeatedly.
const QByteArray kStatusRead = QByteArray::fromHex("E0A20400B00015A5");
} // namespace

class TestSimulatedBackend : public QObject
{
    Q_OBJECT

private slots:
    void enumeratesInOrderAndOpensOnlyWhatItMay();
    void countsOpensClosesAndReportsPerHandle();
    void honoursAccessMode_data();
    void honoursAccessMode();
    void inputReadWaitsAtMostItsTimeout();
    void blockedReadEndsEarly_data();
    void blockedReadEndsEarly();
    void plugAndUnplugRaiseDeviceEvents();
    void interfaceReplacesItselfFromAHandler();
    void callsFromSeveralThreads();
    void processBackendIsOneSimulatedDsp();
};

void TestSimulatedBackend::enumeratesInOrderAndOpensOnlyWhatItMay()
{
    SimulatedHidBackend backend;
    auto first = std::make_shared<SimulatedDsp>();
    auto keyboard = std::make_shared<PlainInterface>(otherInfo(0x046D, 0xC31C));
    auto locked = std::make_shared<SimulatedDsp>();
    // Refusing to open does not hide the interface: it still takes its place in the enumeration
    // below.
    locked->setOpenable(false);
    auto second = std::make_shared<SimulatedDsp>();
    for (const auto& iface :
        { std::shared_ptr<SimulatedHidInterface>(first), std::shared_ptr<SimulatedHidInterface>(keyboard),
            std::shared_ptr<SimulatedHidInterface>(locked), std::shared_ptr<SimulatedHidInterface>(second) })
        backend.addInterface(iface);

    // Four interfaces come back in the order they were added: first, keyboard, locked, second. The
    // indexes used below depend on that order.
    const QVector<HidDeviceInfo> infos = backend.enumerate();
    QCOMPARE(infos.size(), 4);
    QCOMPARE(infos.at(0).path, first->info().path);
    QCOMPARE(infos.at(1).vendorId, std::uint16_t(0x046D));
    QCOMPARE(infos.at(3).path, second->info().path);
    QCOMPARE(infos.at(0).usagePage, std::uint16_t(0xFF00));
    QCOMPARE(infos.at(0).usage, std::uint16_t(0x0001));
    QCOMPARE(infos.at(0).inputReportLength, 257);
    QCOMPARE(backend.enumerate().at(2).path, infos.at(2).path); // stable
    QVERIFY(infos.at(0).path != infos.at(3).path);

    // A refused open says why, as the system's open does.
    int error = 0;
    // The refusal error is EBUSY until setOpenError chooses another.
    QCOMPARE(backend.open(locked->info().path, HidAccess::ReadWrite, &error), kInvalidHidHandle);
    QCOMPARE(error, EBUSY);
    locked->setOpenError(EACCES);
    QCOMPARE(backend.open(locked->info().path, HidAccess::ReadWrite, &error), kInvalidHidHandle);
    QCOMPARE(error, EACCES);
    QCOMPARE(backend.open(QStringLiteral("no-such-path"), HidAccess::ReadWrite, &error), kInvalidHidHandle);
    QCOMPARE(error, ENOENT);
    // Both refused opens of this path count as attempts and neither as an open; the try on the
    // unknown path is not charged to it.
    QCOMPARE(backend.openAttempts(locked->info().path), 2);
    QCOMPARE(backend.openCount(locked->info().path), 0);

    // error still holds ENOENT from the call before, so the check for 0 below proves that a
    // successful open resets it.
    const HidHandle h = backend.open(keyboard->info().path, HidAccess::ReadWrite, &error);
    QVERIFY(h != kInvalidHidHandle);
    QCOMPARE(error, 0);
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    QVERIFY(backend.attributes(h, &vid, &pid));
    QCOMPARE(vid, std::uint16_t(0x046D));
    QCOMPARE(pid, std::uint16_t(0xC31C));
    QCOMPARE(backend.dsp(1), locked); // only SimulatedDsp interfaces count
    QCOMPARE(backend.dsp(2), second);
    QCOMPARE(backend.dsp(3), std::shared_ptr<SimulatedDsp>());
}

// Runs one handle through two full exchanges, one read that times out and a double close, then
// compares the counters, which must outlive the handle.
void TestSimulatedBackend::countsOpensClosesAndReportsPerHandle()
{
    DspFixture f;
    const QString path = f.dsp->info().path;
    QVERIFY(f.send(kStatusRead));
    QVERIFY(f.send(kStatusRead));
    QVERIFY(!f.readReport().isEmpty());
    QVERIFY(!f.readReport().isEmpty());
    // Both replies have been taken, so this read times out. It still counts as a read: the
    // statistics below show 3 reads but 2 reports.
    QVERIFY(f.readReport(5).isEmpty());

    const HidHandle second = f.backend->open(path, HidAccess::ReadWrite);
    QCOMPARE(f.backend->openHandleCount(), 2);
    f.backend->close(f.handle);
    f.backend->close(f.handle); // a second close of the same handle changes nothing

    const auto stats = f.backend->handleStats(f.handle);
    QCOMPARE(stats.path, path);
    QVERIFY(!stats.open);
    QCOMPARE(stats.outputReports, 2);
    QCOMPARE(stats.inputReads, 3);
    QCOMPARE(stats.inputReports, 2);
    // Two opens, the fixture's and the second one, against one close, since closing the same
    // handle twice counts once.
    QCOMPARE(f.backend->openCount(path), 2);
    QCOMPARE(f.backend->closeCount(path), 1);
    // Closed handles stay in the list, in the order they were opened.
    QCOMPARE(f.backend->handles(), (QVector<HidHandle> { f.handle, second }));
    QCOMPARE(f.backend->handleStats(second).outputReports, 0);

    // A closed handle is never reused and fails every call.
    QVERIFY(!f.send(kStatusRead));
    QVERIFY(f.readReport(5).isEmpty());
    // The send on the closed handle is not counted and does not reach the device, so both totals
    // stay at the 2 from before the close.
    QCOMPARE(f.backend->handleStats(f.handle).outputReports, 2);
    QCOMPARE(f.dsp->receivedFrames().size(), 2);
}

void TestSimulatedBackend::honoursAccessMode_data()
{
    // The mode travels as an int, which QTest can store in a column without a metatype declaration
    // for HidAccess; the test casts it back.
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("canWrite");
    QTest::addColumn<bool>("canRead");
    QTest::newRow("read") << int(HidAccess::Read) << false << true;
    QTest::newRow("write") << int(HidAccess::Write) << true << false;
    QTest::newRow("read-write") << int(HidAccess::ReadWrite) << true << true;
}

void TestSimulatedBackend::honoursAccessMode()
{
    QFETCH(int, access);
    QFETCH(bool, canWrite);
    QFETCH(bool, canRead);
    DspFixture f;
    const HidHandle h = f.backend->open(f.dsp->info().path, HidAccess(access));
    const QByteArray report = outputReport(kStatusRead);
    QCOMPARE(f.backend->setOutputReport(h, reinterpret_cast<const std::uint8_t*>(report.constData()), 257),
        canWrite);
    // In the read-only row the write above was refused, so without this send there would be
    // nothing to read. In the write-only row it makes the failed read a matter of access and not
    // of an empty queue.
    f.send(kStatusRead); // through the read-write fixture handle, so a reply is waiting
    std::uint8_t buf[257] = {};
    QCOMPARE(f.backend->getInputReport(h, buf, 257, 50) > 0, canRead);
}

void TestSimulatedBackend::inputReadWaitsAtMostItsTimeout()
{
    DspFixture f;
    // The two ends of the range: the longest wait the program allows a HID call, and 0, which must
    // return without waiting for a report.
    for (const int timeoutMs : { kHidCallBoundMs, 0 }) {
        // On a thread of its own, so that a read that ignored its timeout
        // shows as one that has not come back.
        std::atomic<int> result { 0 };
        std::atomic<qint64> elapsed { 0 };
        std::atomic<bool> returned { false };
        std::thread reader([&] {
            std::uint8_t buf[257] = {};
            QElapsedTimer timer;
            timer.start();
            result = f.backend->getInputReport(f.handle, buf, 257, timeoutMs);
            elapsed = timer.elapsed();
            returned = true;
        });
        const bool back = QTest::qWaitFor([&] { return returned.load(); }, 10000);
        // Joined before any check, because a failing QVERIFY returns from the test and destroying
        // a thread that is still joinable terminates the process.
        reader.join();
        QVERIFY(back);
        // Running out of time is reported as -1, not as a report of 0 bytes.
        QCOMPARE(result.load(), -1);
        // Nor does it give up before its time.
        QVERIFY2(elapsed >= timeoutMs - 2, qPrintable(QString::number(elapsed)));
    }
}

void TestSimulatedBackend::blockedReadEndsEarly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelIo") << QStringLiteral("cancel");
    QTest::newRow("close") << QStringLiteral("close");
    QTest::newRow("unplug") << QStringLiteral("unplug");
}

// Blocks a reader for up to 60 s, waits until the kernel shows it asleep, then ends the read in
// the way the row names. Acting sooner could hit the backend before the read had begun, and the
// test would prove nothing about a blocked one.
void TestSimulatedBackend::blockedReadEndsEarly()
{
    QFETCH(QString, how);
    DspFixture f;
    std::atomic<int> result { 0 };
    std::atomic<bool> returned { false };
    std::atomic<long> readerId { 0 };
    std::thread reader([&] {
        std::uint8_t buf[257] = {};
        // Published before the blocking call, since the main thread needs the id to look up this
        // thread's state; 0 means it has not started yet.
        readerId = currentThreadId();
        result = f.backend->getInputReport(f.handle, buf, 257, 60000);
        returned = true;
    });
    // Asleep in its wait for a report.
    QVERIFY(QTest::qWaitFor([&] { return readerId != 0 && threadSleeps(readerId); }, 5000));
    if (how == QLatin1String("cancel"))
        f.backend->cancelIo(f.handle);
    else if (how == QLatin1String("close"))
        f.backend->close(f.handle);
    else
        f.backend->unplug(f.dsp);
    // Back long before its own timeout would end the read.
    const bool back = QTest::qWaitFor([&] { return returned.load(); }, 10000);
    reader.join();
    QVERIFY(back);
    QCOMPARE(result.load(), -1);
    // Just this row can go on using the handle, since the other two have closed it or taken its
    // device away.
    if (how == QLatin1String("cancel")) {
        // Cancelling ends only the call in flight.
        QVERIFY(f.send(kStatusRead));
        QVERIFY(!f.readReport().isEmpty());
    }
}

void TestSimulatedBackend::plugAndUnplugRaiseDeviceEvents()
{
    SimulatedHidBackend backend;
    QSignalSpy arrivals(backend.changeSource().get(), &DeviceChangeSource::evt_deviceArrival);
    QSignalSpy removals(backend.changeSource().get(), &DeviceChangeSource::evt_deviceRemoveComplete);

    backend.addInterface(std::make_shared<SimulatedDsp>());
    // Adding an interface raises no event, unlike plugging it in, so a test can set up its devices
    // without waking listeners.
    QCOMPARE(arrivals.count(), 0);

    auto dsp = std::make_shared<SimulatedDsp>();
    backend.plug(dsp);
    QCOMPARE(arrivals.count(), 1);
    const auto arrival = arrivals.at(0).at(0).value<DeviceChangeEvent>();
    QCOMPARE(arrival.deviceType, kDeviceTypeInterface);
    QVERIFY(arrival.interfaceName.startsWith(QLatin1String("\\\\?\\HID#VID_8888&PID_1234#")));
    QCOMPARE(idsInName(arrival.interfaceName), qMakePair(0x8888u, 0x1234u));
    // The interface added silently and the one plugged in are both listed; the missing event
    // concerns listeners alone.
    QCOMPARE(backend.enumerate().size(), 2);

    auto keyboard = std::make_shared<PlainInterface>(otherInfo(0x046D, 0xC31C));
    backend.plug(keyboard);
    QCOMPARE(idsInName(arrivals.at(1).at(0).value<DeviceChangeEvent>().interfaceName),
        qMakePair(0x046Du, 0xC31Cu));

    backend.unplug(dsp);
    backend.unplug(dsp); // already gone: no second event
    QCOMPARE(removals.count(), 1);
    // The removal carries the same name as the arrival, which lets a listener match the two.
    QCOMPARE(removals.at(0).at(0).value<DeviceChangeEvent>().interfaceName, arrival.interfaceName);
    // Still two: the DSP added at the start and the keyboard, with the plugged DSP gone.
    QCOMPARE(backend.enumerate().size(), 2);

    // Volume removals arrive through the same signal as interface removals, so a listener has to
    // look at deviceType to tell them apart.
    backend.changeSource()->raiseVolumeRemoval(0);
    QCOMPARE(removals.count(), 2);
    const auto volume = removals.at(1).at(0).value<DeviceChangeEvent>();
    QCOMPARE(volume.deviceType, kDeviceTypeVolume);
    QCOMPARE(volume.volumeFlags, std::uint16_t(0));
}

void TestSimulatedBackend::interfaceReplacesItselfFromAHandler()
{
    SimulatedHidBackend backend;
    auto dsp = std::make_shared<SimulatedDsp>();
    backend.addInterface(dsp);
    // Same vendor and product id as the DSP but another usage, so the usage is what shows below
    // that the replacement took place.
    auto upgrade = std::make_shared<PlainInterface>(otherInfo(0x8888, 0x1234, 0xAA55));
    // The device re-enumerates in another mode when told so by a feature report.
    dsp->setFeatureReportHandler([upgrade](SimulatedDsp& self, const QByteArray& report) {
        // Reacts to the size of the report, id byte included: the three bytes 00 5A A5 sent below
        // trigger the swap. The request is made from inside the backend's own call, which must
        // still return normally.
        if (report.size() == 3)
            self.requestReplacement(upgrade);
        return true;
    });
    QSignalSpy arrivals(backend.changeSource().get(), &DeviceChangeSource::evt_deviceArrival);
    QSignalSpy removals(backend.changeSource().get(), &DeviceChangeSource::evt_deviceRemoveComplete);

    const HidHandle h = backend.open(dsp->info().path, HidAccess::ReadWrite);
    const std::uint8_t feature[3] = { 0, 0x5A, 0xA5 };
    QVERIFY(backend.setFeatureReport(h, feature, 3));
    QCOMPARE(dsp->featureReports(), QVector<QByteArray> { QByteArray::fromHex("005AA5") });

    const QVector<HidDeviceInfo> infos = backend.enumerate();
    // One interface is listed, one removal and one arrival were raised: the new interface took the
    // old one's place and did not join it.
    QCOMPARE(infos.size(), 1);
    QCOMPARE(infos.at(0).usage, std::uint16_t(0xAA55));
    QCOMPARE(removals.count(), 1);
    QCOMPARE(arrivals.count(), 1);
    // The handle belongs to the interface that left and does not carry over, so the host has to
    // open the new path.
    QVERIFY(!backend.setFeatureReport(h, feature, 3));
    QVERIFY(backend.open(infos.at(0).path, HidAccess::ReadWrite) != kInvalidHidHandle);
}

void TestSimulatedBackend::callsFromSeveralThreads()
{
    SimulatedHidBackend backend;
    backend.addInterface(std::make_shared<SimulatedDsp>());
    backend.addInterface(std::make_shared<SimulatedDsp>());
    constexpr int kRounds = 100;
    std::atomic<int> answered { 0 };
    std::atomic<bool> stop { false };
    // One client's conversation with its own DSP: open, 100 write and read pairs, close. Each
    // thread gets a different index, so neither can take the other's replies.
    const auto talk = [&](int index) {
        const QString path = backend.dsp(index)->info().path;
        const HidHandle h = backend.open(path, HidAccess::ReadWrite);
        const QByteArray report = outputReport(kStatusRead);
        for (int i = 0; i < kRounds; ++i) {
            std::uint8_t buf[257] = {};
            backend.setOutputReport(h, reinterpret_cast<const std::uint8_t*>(report.constData()), 257);
            // Counts complete, well-formed answers. The reply starts at buf[3], after the report
            // id and the two length bytes, and its byte 5 is the module, 0 for a status read.
            if (backend.getInputReport(h, buf, 257, 500) == 257 && buf[3] == 0xE0 && buf[3 + 5] == 0)
                ++answered;
        }
        backend.close(h);
    };
    std::thread enumerator([&] {
        while (!stop)
            backend.enumerate();
    });
    std::thread a(talk, 0);
    std::thread b(talk, 1);
    a.join();
    b.join();
    // Set after both talkers are done, so the enumerations run alongside their exchanges until the
    // end.
    stop = true;
    enumerator.join();
    // Two threads of 100 rounds make 200; one lost or mixed-up reply lowers the count.
    QCOMPARE(answered.load(), 2 * kRounds);
    QCOMPARE(backend.openHandleCount(), 0);
}

void TestSimulatedBackend::processBackendIsOneSimulatedDsp()
{
    // Checked first, so a run started without the variable stops here with a clear message and not
    // at the cast below.
    QCOMPARE(qgetenv("DSP_HID_BACKEND"), QByteArray("simulated"));
    auto backend = std::dynamic_pointer_cast<SimulatedHidBackend>(hidBackend());
    QVERIFY(backend);
    // A second call returns the same object, so devices plugged into it are seen wherever the
    // process asks for its backend.
    QCOMPARE(hidBackend(), std::static_pointer_cast<HidBackend>(backend));
    const QVector<HidDeviceInfo> infos = backend->enumerate();
    QCOMPARE(infos.size(), 1);
    QCOMPARE(infos.at(0).vendorId, std::uint16_t(0x8888));
    QCOMPARE(infos.at(0).productId, std::uint16_t(0x1234));
    QCOMPARE(infos.at(0).usagePage, std::uint16_t(0xFF00));
    QCOMPARE(infos.at(0).usage, std::uint16_t(0x0001));
    QCOMPARE(infos.at(0).outputReportLength, 257);
    QVERIFY(backend->dsp());

    // Its plug events reach listeners of the process-wide source.
    QCOMPARE(std::static_pointer_cast<DeviceChangeSource>(backend->changeSource()), deviceChangeSource());
    QVERIFY(deviceChangeSource()->start());
    QSignalSpy arrivals(deviceChangeSource().get(), &DeviceChangeSource::evt_deviceArrival);
    backend->plug(std::make_shared<SimulatedDsp>());
    QCOMPARE(arrivals.count(), 1);

    auto own = std::make_shared<SimulatedHidBackend>();
    setHidBackend(own);
    QCOMPARE(hidBackend(), std::static_pointer_cast<HidBackend>(own));
    // Null drops the backend set above; hidBackend() then no longer returns own, and later callers
    // do not talk to this test's object.
    setHidBackend(nullptr);
    QVERIFY(hidBackend() != std::static_pointer_cast<HidBackend>(own));
}

QTEST_GUILESS_MAIN(TestSimulatedBackend)
#include "test_simulated_backend.moc"
