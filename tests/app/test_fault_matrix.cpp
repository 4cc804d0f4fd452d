// The core against a device that misbehaves: each operation a user starts,
// under each fault that matters to it, ends with a status or result the
// user can see, leaves the device in a known state, and never hands a reply
// to a request it does not answer. Core, transport and simulated device run
// as in the application, with the waits shortened.
#include "app/CoreRuntime.h"
#include "communication/BleConnectionInfo.h"
#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "communication/SerialConnectionInfo.h"
#include "communication/TcpConnectionInfo.h"
#include "device/AttributeTable.h"
#include "device/ModeFileLayout.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "platform/SimulatedDsp.h"
#include "platform/SimulatedFrame.h"
#include "platform/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/ProgramState.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

using platform::SimulatedDsp;
using platform::SimulatedDspState;

namespace
{

// These short waits, together with the beat passed to startCore, keep the many rows of this test
// quick. kSlowDeviceMs has to stay above the reply window, or the latency rows would no longer
// force a resend.
constexpr int kFastHoldMs = 5;
constexpr int kSlowDeviceMs = 250; // longer than one reply window
constexpr int kGainChannel = 3;

// Both enumerations are unscoped so their values convert to the int columns of the data table and
// can be used directly as switch labels after QFETCH.
enum Operation { Connect, ReadAll, Write, Upload, Export, Import };
// None, Unsolicited and Unplug are not settings of the device: applyFault ignores them, and the
// last two are played out inside the operation's own case in faultMatrix.
enum Fault {
    None,
    Silent,
    AnswerSecond,
    Latency,
    RefuseAll,
    RefuseOperation,
    Claim300,
    Claim2,
    Unsolicited,
    Unplug
};

// (module, address) the operation's own frames go to.
std::pair<int, int> operationAddress(int operation)
{
    // The pair decides where a targeted fault strikes and which frames unplugAfter counts. Export
    // and Import share the default because both work through address 241 of module 0; the command,
    // read or write, tells them apart.
    switch (operation) {
    case Connect:
        return { 0, 3 };
    case ReadAll:
        return { 0, 4 };
    case Write:
        return { kGainChannel, 3 };
    case Upload:
        return { 0, 5 };
    default:
        return { 0, 241 };
    }
}

QByteArray modeFile()
{
    // Layout is the tag, one record per output channel in ascending order, then two closing zero
    // bytes. The first byte of each record becomes 0x40 + c, so channel 1 carries 0x41 and channel
    // 2 carries 0x42, and a record that lands in the wrong channel is noticed.
    QByteArray image = modeFileTag();
    for (int c = 1; c <= kOutputChannelCount; ++c)
        image += SimulatedDspState::defaultChannelRecord(c).replace(0, 1, QByteArray(1, char(0x40 + c)));
    // The count-and-fill constructor is needed for zero bytes; a string literal would end at the
    // first one and add nothing.
    image += QByteArray(2, '\0');
    return image;
}

QByteArray archiveFile()
{
    // The header stays zero and the data follows a pattern that does not repeat every 256 bytes.
    // Byte 0 is 0, while byte 256 is 2816 + 1 = 2817, low byte 1, so a block stored 256 bytes away
    // from its place would not compare equal.
    QByteArray file(kArchiveFileHeaderBytes, '\0');
    for (int i = 0; i < kArchiveDataBytes; ++i)
        file += char((i * 11 + i / 253) & 0xFF);
    return file;
}

float floatAt(const QByteArray& bytes, int offset)
{
    // Copying the bytes avoids reading a float through a misaligned pointer. The value is taken in
    // host byte order, and nothing checks the range: the caller must pass an offset with four
    // bytes left after it.
    float v = 0;
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

// Answers the frames a stream link carries through the simulated device,
// reply bytes as they would travel on the line.
QByteArray answerFrames(QByteArray& pending, SimulatedDsp& dsp)
{
    // Consumes whole frames from the front of pending and leaves an unfinished tail there, so the
    // caller must keep the same buffer between calls. A stream may split or join frames at any
    // point, which is why length and not read size marks the boundary.
    QByteArray replies;
    while (pending.size() >= 4) {
        // Bytes 2 and 3 hold the payload length, low byte first, and the four header bytes are
        // added: 0x0A, 0x01 gives 4 + 266 = 270. The casts matter where char is signed, as a byte
        // of 0x80 or more would otherwise turn negative.
        const int total = 4 + (std::uint8_t(pending[2]) | (std::uint8_t(pending[3]) << 8));
        if (pending.size() < total)
            break;
        // The simulated device takes its input as a HID output report, so a zero report number
        // goes ahead of the frame that the stream carried without one.
        dsp.onOutputReport(QByteArray(1, '\0') + pending.left(total));
        pending.remove(0, total);
        std::uint8_t report[SimulatedDsp::kReportLength] = {};
        const int got = dsp.onInputReport(report, sizeof report, 50, [] { return false; });
        // A report starts with its number and a two-byte length, low byte first, so the reply
        // begins at index 3. The claimed length is capped by what arrived: a claim of 300 with got
        // at 65 copies 62 bytes. A result below 3 has no complete header and adds no reply.
        if (got >= 3)
            replies.append(
                reinterpret_cast<const char*>(report + 3), qMin(report[1] | (report[2] << 8), got - 3));
    }
    return replies;
}

// The device end of a pseudo-terminal; the serial link opens the other end.
class PtyPeer : public QObject
{
public:
    // If the terminal cannot be set up, the constructor returns early with portName empty and no
    // notifier. Otherwise the device is served from the event loop of the thread that made this
    // object, so that loop must run while the core waits for replies.
    explicit PtyPeer(std::shared_ptr<SimulatedDsp> dsp)
        : m_dsp(std::move(dsp))
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        portName = QString::fromLocal8Bit(ptsname(m_master));
        // Holding the far end open here keeps the terminal alive while the serial link has not yet
        // opened it or has closed it again; on Linux, reads from the master would otherwise fail
        // with an input/output error.
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        // The read loop below runs until read returns no more data. In blocking mode its last call
        // would wait for further bytes and stall the event loop.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
            char buf[512];
            ssize_t n = 0;
            while ((n = ::read(m_master, buf, sizeof buf)) > 0)
                m_pending.append(buf, int(n));
            // Bytes of a frame that is still incomplete stay in m_pending, and the next activation
            // completes it.
            const QByteArray replies = answerFrames(m_pending, *m_dsp);
            if (!replies.isEmpty() && ::write(m_master, replies.constData(), size_t(replies.size())) < 0)
                qWarning() << "pty write failed";
        });
    }
    ~PtyPeer() override
    {
        // The notifier goes before the descriptors are closed, because it must not go on watching
        // a number the system may hand out again.
        m_notifier.reset();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    QString portName;

private:
    std::shared_ptr<SimulatedDsp> m_dsp;
    // A value of -1 means not open, and the destructor relies on it after a constructor that gave
    // up early.
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_pending;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The device as a TCP server on the loopback.
class TcpPeer : public QObject
{
public:
    explicit TcpPeer(std::shared_ptr<SimulatedDsp> dsp)
        : m_dsp(std::move(dsp))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting clients, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The server owns the sockets it hands out and would keep them until its own end.
                // Deleting on disconnect frees each one earlier, and deleteLater waits until the
                // socket's signal handlers have returned.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_pending.append(socket->readAll());
                    socket->write(answerFrames(m_pending, *m_dsp));
                });
            }
        });
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. The
        // number is known only after listen, and port() reads it from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    std::shared_ptr<SimulatedDsp> m_dsp;
    QTcpServer m_server;
    // The buffer belongs to the peer and not to a socket, so it fits tests that connect one client
    // at a time.
    QByteArray m_pending;
};

} // namespace

// Each test starts its own core through the fixture and reads results from three places: the
// events the harness collected, the frames the watch recorded, and the state of the simulated
// device itself. Comparing the last with the first shows whether what the user sees is what the
// device holds.
class TestFaultMatrix : public QObject, private CoreFixture
{
    Q_OBJECT

private:
    // One directory serves the whole run and is removed with the test object, so files from
    // earlier rows are still there when a later row starts.
    QTemporaryDir m_dir;

    // Brings the core to rest after a complete first read, so that a test starts from a linked
    // device with no transfer under way. A failed QVERIFY here returns from this helper only; the
    // failure is recorded but the calling test runs on.
    void linkUp()
    {
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_LINKED, 8000));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 20000));
        // Polling makes the order of the done result and the last module update unimportant.
        QVERIFY(QTest::qWaitFor([&] { return moduleUpdates().size() >= 13; }, 3000));
    }

    QVector<CoreHarness::Event> moduleUpdates() const { return m_harness->updates(ATTR_MODULE_INFO); }

    int lastLinkStatus() const
    {
        // Later events overwrite earlier ones, so the newest status wins. Zero means that none was
        // reported since the events were last cleared, which faultMatrix reads as a link that
        // stayed up.
        int status = 0;
        for (const CoreHarness::Event& e : m_harness->events())
            if (e.isResult && e.id == SYSTEM_RESULT_LINK_STATUS)
                status = e.value;
        return status;
    }

    // Every record that went up is the device's own for the module it names,
    // and the configuration block is the device's whatever the count prefix.
    void recordsAreTheDevices()
    {
        // Takes one snapshot of the device and holds the collected events against it. Events of
        // two reads would fail the check for duplicates, so a caller must clear the harness
        // between reads. With no module updates the check passes, and the number of records has to
        // be tested separately.
        const SimulatedDspState state = m_dsp->state();
        QSet<int> seen;
        for (const CoreHarness::Event& e : moduleUpdates()) {
            QVERIFY2(!seen.contains(e.module), qPrintable(QString("module %1 twice").arg(e.module)));
            seen.insert(e.module);
            QCOMPARE(e.record, state.moduleRecord(e.module));
        }
        for (const CoreHarness::Event& e : m_harness->updates(ATTR_DEVICE_CONFIG))
            QCOMPARE(e.record, state.configBlock());
    }

    void applyFault(int fault, int operation)
    {
        // Called after linkUp for operations other than Connect, so the fault meets the operation
        // and not the preparation. A targeted fault goes to the pair from operationAddress,
        // whereas silence, latency and general refusal cover the device as a whole.
        const auto [module, address] = operationAddress(operation);
        switch (fault) {
        case Silent:
            m_dsp->setSilent(true);
            break;
        case AnswerSecond:
            m_dsp->setAnswerOnSend(2);
            break;
        case Latency:
            m_dsp->setLatencyMs(kSlowDeviceMs);
            break;
        case RefuseAll:
            m_dsp->setRefusing(true);
            break;
        case RefuseOperation:
            m_dsp->refuseAt(std::uint8_t(module), std::uint8_t(address));
            break;
        case Claim300:
            m_dsp->setClaimedLengthAt(std::uint8_t(module), std::uint8_t(address), 300);
            break;
        case Claim2:
            m_dsp->setClaimedLengthAt(std::uint8_t(module), std::uint8_t(address), 2);
            break;
        default:
            break;
        }
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    bool writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        // A short write counts as failure. The file is closed when the function returns, so its
        // bytes are out of Qt's buffer before the core opens it.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    int progress(int kind) const
    {
        // Returns the first final value, -1 for done or -2 for failed, and skips the running
        // progress values in between. Zero can stand for not finished because both final values
        // are negative.
        for (const CoreHarness::Event& e : m_harness->events())
            if (e.isResult && e.id == kind && (e.value == -1 || e.value == -2))
                return e.value;
        return 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        CoreRuntime::readConfiguration();
        CoreRuntime::prepareApplication();
    }

    void cleanup()
    {
        // Runs after each row, including one that a failed check left early, so no core outlives
        // its row. The core is stopped before the program state it works on is reset.
        stopCore();
        resetProgramState();
    }

    void faultMatrix_data()
    {
        // The enum values are cast to int in the rows because QtTest requires the streamed type to
        // match the column type exactly.
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("fault");
        // The link status last reported (1 when the link stays up).
        QTest::addColumn<int>("linkStatus");
        // Connect, read-all: module records that went up (-1: fewer than all).
        // Upload: 0 done, 13 failed. Export, import: -1 done, -2 failed.
        // Write: unused.
        QTest::addColumn<int>("outcome");
        // The device ends holding what the operation sent.
        QTest::addColumn<bool>("holds");

        QTest::newRow("connect, none") << int(Connect) << int(None) << 1 << 13 << true;
        QTest::newRow("connect, silent") << int(Connect) << int(Silent) << 3 << 0 << false;
        QTest::newRow("connect, answers the 2nd send")
            << int(Connect) << int(AnswerSecond) << 1 << 13 << true;
        QTest::newRow("connect, answers after 250 ms") << int(Connect) << int(Latency) << 1 << 13 << true;
        QTest::newRow("connect, refuses all") << int(Connect) << int(RefuseAll) << 4 << 0 << false;
        QTest::newRow("connect, refuses the link") << int(Connect) << int(RefuseOperation) << 4 << 0 << false;
        // The device accepted the link request and counts itself linked, so holds is true,
        // although the core cannot use the reply and reports status 3. The two sides are checked
        // separately for this reason.
        QTest::newRow("connect, link reply claims 300") << int(Connect) << int(Claim300) << 3 << 0 << true;
        QTest::newRow("connect, bare acknowledge") << int(Connect) << int(Claim2) << 1 << 13 << true;

        QTest::newRow("read-all, none") << int(ReadAll) << int(None) << 1 << 13 << true;
        QTest::newRow("read-all, answers the 2nd send")
            << int(ReadAll) << int(AnswerSecond) << 1 << 13 << true;
        QTest::newRow("read-all, answers after 250 ms") << int(ReadAll) << int(Latency) << 1 << 13 << true;
        // Refused module reads do not end the link or the transfer: the read still reports done,
        // with no module record passed on.
        QTest::newRow("read-all, module reads refused")
            << int(ReadAll) << int(RefuseOperation) << 1 << 0 << true;
        QTest::newRow("read-all, module replies claim 300")
            << int(ReadAll) << int(Claim300) << 1 << 0 << true;
        QTest::newRow("read-all, unsolicited reports") << int(ReadAll) << int(Unsolicited) << 1 << 13 << true;
        QTest::newRow("read-all, unplugged") << int(ReadAll) << int(Unplug) << 3 << -1 << true;

        QTest::newRow("write, none") << int(Write) << int(None) << 1 << 0 << true;
        QTest::newRow("write, silent") << int(Write) << int(Silent) << 3 << 0 << false;
        QTest::newRow("write, answers after 250 ms") << int(Write) << int(Latency) << 1 << 0 << true;
        QTest::newRow("write, refused") << int(Write) << int(RefuseOperation) << 1 << 0 << false;
        QTest::newRow("write, bare acknowledge") << int(Write) << int(Claim2) << 1 << 0 << true;
        QTest::newRow("write, unsolicited reports") << int(Write) << int(Unsolicited) << 1 << 0 << true;

        // In these rows 13 is compared with SYSTEM_RESULT_UPLOAD_FAILED; it is not the record
        // count it stands for in the connect and read-all rows. The link status column is not
        // compared for silent and unplugged uploads, since the check at the end leaves those
        // faults out.
        QTest::newRow("upload, none") << int(Upload) << int(None) << 1 << 0 << true;
        QTest::newRow("upload, silent") << int(Upload) << int(Silent) << 1 << 13 << false;
        QTest::newRow("upload, answers the 2nd send") << int(Upload) << int(AnswerSecond) << 1 << 0 << true;
        // Every chunk reaches the device two or three times; it refuses the
        // overlong file, and the user is told.
        QTest::newRow("upload, answers after 250 ms") << int(Upload) << int(Latency) << 1 << 13 << false;
        QTest::newRow("upload, refused") << int(Upload) << int(RefuseOperation) << 1 << 13 << false;
        QTest::newRow("upload, replies claim 300") << int(Upload) << int(Claim300) << 1 << 13 << false;
        QTest::newRow("upload, unplugged") << int(Upload) << int(Unplug) << 1 << 13 << false;

        QTest::newRow("export, none") << int(Export) << int(None) << 1 << -1 << true;
        // For an export, holds tells whether a file exists at the chosen path, so a failed export
        // must not leave a partial one behind.
        QTest::newRow("export, refused") << int(Export) << int(RefuseOperation) << 1 << -2 << false;
        QTest::newRow("export, unplugged") << int(Export) << int(Unplug) << 1 << -2 << false;

        QTest::newRow("import, none") << int(Import) << int(None) << 1 << -1 << true;
        QTest::newRow("import, refused") << int(Import) << int(RefuseOperation) << 1 << -2 << false;
        // Cut by unplugging: the mute-off is owed and goes out on the next link.
        QTest::newRow("import, unplugged") << int(Import) << int(Unplug) << 1 << -2 << false;
    }

    void faultMatrix()
    {
        QFETCH(int, operation);
        QFETCH(int, fault);
        QFETCH(int, linkStatus);
        QFETCH(int, outcome);
        QFETCH(bool, holds);

        // A new device for each row means that no fault setting or changed record carries over.
        auto dsp = std::make_shared<SimulatedDsp>();
        // A count prefix before the configuration block, as some firmware sends.
        dsp->editState([](SimulatedDspState& s) { s.setConfigPrefix(QByteArray::fromHex("0A0B0C")); });
        // A beat slower than a slow device's answers, so status reads do not pile up.
        const bool slow = fault == Latency || fault == AnswerSecond;
        startCore(dsp, slow ? kQuietBeatMs : kLinkBeatMs, kFastHoldMs);
        CoreHarness& h = *m_harness;
        // Clearing after linkUp leaves only events of the operation itself, which both the
        // duplicate check and the status check at the end depend on.
        if (operation != Connect) {
            linkUp();
            h.clear();
        }
        // Taken before the operation starts, so the write case searches from here and cannot
        // mistake an earlier frame for its own.
        const int framesBefore = m_watch->count();
        applyFault(fault, operation);
        const int module = operationAddress(operation).first;
        const int address = operationAddress(operation).second;
        // Ties the unplugging to traffic seen on the link and not to a clock, so it does not
        // depend on how fast the machine runs. The lambda reads module and address from the
        // enclosing row.
        const auto unplugAfter = [&](int command, int frames) {
            QVERIFY(QTest::qWaitFor(
                [&] { return m_watch->framesFor(command, module, address).size() >= frames; }, 10000));
            m_backend->unplug(m_dsp);
        };
        const auto injectReports = [&] {
            // Reports the device sends on its own, spread over the operation:
            // none has the form of an answer to the operation's requests.
            const QVector<QByteArray> reports = operation == Write
                ? QVector<QByteArray> { platform::simframe::buildFrame(
                    kRead, 0, ATTR_STATUS, QByteArray(7, '\1')) }
                : QVector<QByteArray> { QByteArray::fromHex("EEBB"),
                      platform::simframe::buildFrame(kRead, 0x63, 0, QByteArray(238, '\1')) };
            // The index alternates by delay: 5, 25, 45, 70, 100 and 140 give 0, 1, 2, 3, 5 and 7
            // after division by 20, hence reports 0, 1, 0, 1, 1, 1 when there are two. With one
            // report the remainder is 0 each time.
            for (int delay : { 5, 25, 45, 70, 100, 140 })
                m_dsp->injectUnsolicitedReply(reports[(delay / 20) % reports.size()], delay);
        };

        switch (operation) {
        case Connect: {
            h.connectDevice(0);
            // Any status ends this wait; the comparison below judges its value. Waiting for the
            // expected one would turn a wrong status into a plain timeout.
            QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, -1, 10000));
            if (linkStatus == LINK_STATUS_LINKED)
                QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 20000));
            // Three more beats give a second, contradicting status time to appear before the count
            // is required to be exactly one.
            QTest::qWait(3 * kLinkBeatMs);
            QCOMPARE(lastLinkStatus(), linkStatus);
            QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
            QTRY_COMPARE(moduleUpdates().size(), outcome);
            QCOMPARE(m_dsp->state().isLinked(), holds);
            if (linkStatus != LINK_STATUS_LINKED) {
                // The attempt has ended: nothing more goes out.
                const int settled = m_watch->count();
                QTest::qWait(3 * kLinkBeatMs);
                QCOMPARE(m_watch->count(), settled);
            }
            break;
        }
        case ReadAll: {
            // The reports are scheduled before the request goes out, so their delays overlap the
            // read.
            if (fault == Unsolicited)
                injectReports();
            h.readAll();
            if (fault == Unplug)
                unplugAfter(kRead, 2);
            // The done result is required under each fault, the unplugged row included, so a read
            // that cannot finish still ends visibly. The loss of the link is then awaited as a
            // separate result.
            QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 20000));
            if (fault == Unplug)
                QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 10000));
            // A fixed wait is used because some rows expect no records: polling for zero would
            // succeed at once and miss a record that arrives late.
            QTest::qWait(200);
            const int records = moduleUpdates().size();
            if (outcome < 0)
                QVERIFY2(records < 13, qPrintable(QString::number(records)));
            else
                QCOMPARE(records, outcome);
            break;
        }
        case Write: {
            if (fault == Unsolicited)
                injectReports();
            // The value -7.5 has an exact binary form, so the equality test on the device's float
            // below needs no tolerance.
            h.writeFloat(channelAttrId(kGainChannel, ATTR_CH_GAIN), -7.5f);
            QVERIFY(m_watch->waitFor(kWrite, module, address, framesBefore, 3000));
            if (fault == Silent)
                QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 10000));
            else
                QTest::qWait(1500);
            // The wait before this point leaves room for delayed replies and repeated sends. The
            // gain sits at offset 30 of the channel record, and where holds is false it must not
            // have become -7.5.
            const QByteArray gain = m_dsp->state().moduleRecord(kGainChannel);
            QCOMPARE(floatAt(gain, 30) == -7.5f, holds);
            break;
        }
        case Upload: {
            QVERIFY(writeFile(QStringLiteral("mode.dat"), modeFile()));
            emit h.evt_systemFunc(
                makePathRequest(SYSTEM_FUNC_LOAD_MODE_FILE, path(QStringLiteral("mode.dat"))), false);
            if (fault == Unplug)
                unplugAfter(kWrite, 4);
            if (outcome == SYSTEM_RESULT_UPLOAD_FAILED) {
                QVERIFY(h.waitForResult(SYSTEM_RESULT_UPLOAD_FAILED, -1, 30000));
                if (fault == RefuseOperation) {
                    // The read of the whole device still follows, so the
                    // window shows what the device holds.
                    QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 10000));
                    QTRY_COMPARE(moduleUpdates().size(), 13);
                }
            } else {
                QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 30000));
                QTRY_COMPARE(moduleUpdates().size(), 13);
                // A failure reported late, after the done result, still falls within this wait and
                // would be counted below.
                QTest::qWait(300);
            }
            QCOMPARE(
                h.countResults(SYSTEM_RESULT_UPLOAD_FAILED), outcome == SYSTEM_RESULT_UPLOAD_FAILED ? 1 : 0);
            const QByteArray file = modeFile();
            // The outcome is all or nothing: either each channel holds its record from the file,
            // or each still has its default. A transfer cut after some chunks must therefore not
            // leave a few channels changed.
            for (int c = 1; c <= kOutputChannelCount; ++c) {
                const QByteArray held = m_dsp->state().moduleRecord(c);
                QCOMPARE(held,
                    holds ? modeFileChannelRecord(file, c) : SimulatedDspState::defaultChannelRecord(c));
            }
            break;
        }
        case Export: {
            // The row name makes the file name unique, for example "out-export,_none.arc". Without
            // it, a file from the successful row would make the existence check fail in the rows
            // where export must leave none.
            const QString out
                = path(QStringLiteral("out-%1.arc").arg(QTest::currentDataTag()).replace(' ', '_'));
            emit h.evt_systemFunc(makePathRequest(SYSTEM_FUNC_EXPORT_ARCHIVE, out), false);
            if (fault == Unplug)
                unplugAfter(kRead, 5);
            QVERIFY(QTest::qWaitFor([&] { return progress(SYSTEM_RESULT_EXPORT_PROGRESS) != 0; }, 30000));
            QCOMPARE(progress(SYSTEM_RESULT_EXPORT_PROGRESS), outcome);
            QFile file(out);
            QCOMPARE(file.exists(), holds);
            if (holds) {
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), m_dsp->state().archive());
            }
            break;
        }
        case Import: {
            const QByteArray archive = archiveFile();
            QVERIFY(writeFile(QStringLiteral("in.arc"), archive));
            emit h.evt_systemFunc(
                makePathRequest(SYSTEM_FUNC_IMPORT_ARCHIVE, path(QStringLiteral("in.arc"))), false);
            if (fault == Unplug)
                unplugAfter(kWrite, 5);
            QVERIFY(QTest::qWaitFor([&] { return progress(SYSTEM_RESULT_IMPORT_PROGRESS) != 0; }, 30000));
            QCOMPARE(progress(SYSTEM_RESULT_IMPORT_PROGRESS), outcome);
            // A failed import must not leave the device holding the complete new archive, just as
            // a successful one must match it byte for byte.
            QCOMPARE(m_dsp->state().archive() == archive, holds);
            if (fault == Unplug) {
                QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 10000));
                // Byte 12 of the module 0 record is the mute state. The import muted the device
                // first, and the cut came before the mute could be lifted.
                QCOMPARE(int(m_dsp->state().moduleRecord(0).at(12)), 1); // left muted
                // The same device object returns, still muted, so the next link meets the state
                // the cut left behind. The frame count and the cleared events then separate the
                // new link from the old.
                m_backend->plug(m_dsp);
                const int from = m_watch->count();
                h.clear();
                linkUp();
                // The owed mute-off goes first, then the read of the whole device.
                const QVector<FrameWatch::Frame> frames = m_watch->frames();
                int muteOff = -1;
                int configRead = -1;
                // Keeps the first match of each kind. In a frame, byte 4 is the command, 5 the
                // module, 6 the address and 7 the first data byte, so the size checks come before
                // the indexing. The cast for 240 is needed because a signed char would hold it as
                // -16.
                for (int i = from; i < frames.size(); ++i) {
                    const QByteArray& b = frames[i].bytes;
                    if (b.size() > 7 && std::uint8_t(b[4]) == kWrite && b[5] == 0 && b[6] == ATTR_MASTER_MUTE
                        && b[7] == 0 && muteOff < 0)
                        muteOff = i;
                    if (b.size() > 6 && std::uint8_t(b[4]) == kRead && std::uint8_t(b[6]) == 240
                        && configRead < 0)
                        configRead = i;
                }
                QVERIFY(muteOff >= 0);
                // This also demands that the read was seen: if it never went out, configRead is
                // still -1 and no valid muteOff is below it.
                QVERIFY2(muteOff < configRead, qPrintable(QString("%1 %2").arg(muteOff).arg(configRead)));
            } else {
                QTest::qWait(300);
            }
            // Applies to each import row, successful, refused or unplugged, because a device left
            // muted would be silent with no sign of why.
            QTRY_COMPARE(int(m_dsp->state().moduleRecord(0).at(12)), 0); // not left muted
            break;
        }
        default:
            break;
        }
        // No new status since the clear counts as 1, the link still up. Silent and unplugged rows
        // are left out because their link may be lost, and the cases above wait for that where it
        // matters.
        if (operation != Connect && fault != Unplug && fault != Silent)
            QCOMPARE(lastLinkStatus() == 0 ? 1 : lastLinkStatus(), linkStatus);
        QVERIFY2(h.countResults(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_FIRMWARE_MISMATCH) == 0,
            "a reply taken for the version text");
        if (fault != Unplug)
            recordsAreTheDevices();
        // Without a disturbing fault, the device must have found nothing to refuse in the core's
        // frames. The other rows are not held to this.
        if (fault == None || fault == Unsolicited)
            QCOMPARE(m_dsp->strictRefusalCount(), 0);
    }

    void connectOverEachLink_data()
    {
        QTest::addColumn<int>("type");
        // The name selects a branch in the test below. A name that matches no branch leaves the
        // transport without a new connection record, which is what the serial row without a record
        // needs.
        QTest::addColumn<QString>("record"); // which connection record is set
        QTest::addColumn<int>("linkStatus");

        QTest::newRow("USB HID") << kCommunicationTypeHid << "" << int(LINK_STATUS_LINKED);
        QTest::newRow("serial port") << kCommunicationTypeSerial << "serial" << int(LINK_STATUS_LINKED);
        QTest::newRow("TCP") << kCommunicationTypeTcp << "tcp" << int(LINK_STATUS_LINKED);
        QTest::newRow("serial port, no record set")
            << kCommunicationTypeSerial << "" << int(LINK_STATUS_CONNECT_FAILED);
        QTest::newRow("TCP, nobody listening")
            << kCommunicationTypeTcp << "tcp-refused" << int(LINK_STATUS_CONNECT_FAILED);
        QTest::newRow("Bluetooth LE, no such device")
            << kCommunicationTypeBle << "ble" << int(LINK_STATUS_CONNECT_FAILED);
    }

    void connectOverEachLink()
    {
        QFETCH(int, type);
        QFETCH(QString, record);
        QFETCH(int, linkStatus);

        startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kFastHoldMs);
        // Both peers are built for each row, whichever link is tested, and answer from the same
        // simulated device as the HID backend, so the records can be compared in the same way over
        // each link.
        PtyPeer pty(m_dsp);
        TcpPeer tcp(m_dsp);
        CommunicationManager* transport = CommunicationManager::instance();
        transport->setCommunicationType(type);
        if (record == QLatin1String("serial"))
            transport->setConnectionInfo(std::make_unique<SerialConnectionInfo>(pty.portName));
        else if (record == QLatin1String("tcp"))
            transport->setConnectionInfo(
                std::make_unique<TcpConnectionInfo>(QStringLiteral("127.0.0.1"), tcp.port()));
        else if (record == QLatin1String("tcp-refused"))
            transport->setConnectionInfo(std::make_unique<TcpConnectionInfo>(QStringLiteral("127.0.0.1"), 1));
        else if (record == QLatin1String("ble"))
            transport->setConnectionInfo(std::make_unique<BleConnectionInfo>());

        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, -1, 15000));
        QCOMPARE(lastLinkStatus(), linkStatus);
        if (linkStatus == LINK_STATUS_LINKED) {
            QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 15000));
            QTRY_COMPARE(moduleUpdates().size(), 13);
            recordsAreTheDevices();
        }
    }

    // Save into mode 3, change a gain, recall mode 3: the read that follows
    // the recall shows the saved gain.
    void modeSaveAndRecall()
    {
        startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kFastHoldMs);
        linkUp();
        const int gainAttr = channelAttrId(kGainChannel, ATTR_CH_GAIN);
        // The frame count is read after the write was issued, so the search begins one frame back
        // to include a frame that was already recorded by then.
        const auto modeSlot = [&](int code) {
            m_harness->writeByte(ATTR_MODE_SLOT, 26, std::uint8_t(code));
            QVERIFY(m_watch->waitFor(kWrite, 0, ATTR_MODE_SLOT, m_watch->count() - 1, 3000));
        };
        m_harness->writeFloat(gainAttr, -3.0f);
        // Each step waits until the device shows the new value. Saving earlier could store the old
        // gain in the slot and make the recall meaningless.
        QTRY_COMPARE(floatAt(m_dsp->state().moduleRecord(kGainChannel), 30), -3.0f);
        // Code 0x83 is mode 3 with the top bit set and saves; 0x03 without that bit recalls. The
        // checks after each call confirm the direction.
        modeSlot(0x83);
        QTRY_COMPARE(floatAt(m_dsp->state().modeSlotRecord(3, kGainChannel), 30), -3.0f);
        // The live gain must differ from the saved one, or the recall would pass without having
        // changed anything.
        m_harness->writeFloat(gainAttr, 4.5f);
        QTRY_COMPARE(floatAt(m_dsp->state().moduleRecord(kGainChannel), 30), 4.5f);
        modeSlot(0x03);
        QTRY_COMPARE(floatAt(m_dsp->state().moduleRecord(kGainChannel), 30), -3.0f);

        m_harness->clear();
        m_harness->readAll();
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE));
        QTRY_COMPARE(moduleUpdates().size(), 13);
        // Indexing by channel works because the updates of a full read arrive in module order from
        // 0, and the next line checks this for the channel used.
        const CoreHarness::Event channel = moduleUpdates().at(kGainChannel);
        QCOMPARE(channel.module, kGainChannel);
        QCOMPARE(floatAt(channel.record, 30), -3.0f);
        QCOMPARE(m_dsp->strictRefusalCount(), 0);
    }
};

// Runs on a core application without a display, which still supplies the event loop that the
// sockets, the notifier and the polling waits depend on.
QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "test_fault_matrix.moc"
