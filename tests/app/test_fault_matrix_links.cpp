// The core over each kind of link, and a mode saved and recalled, with the
// simulated device at the far end.
#include "app/CoreRuntime.h"
#include "communication/BleConnectionInfo.h"
#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "communication/SerialConnectionInfo.h"
#include "communication/TcpConnectionInfo.h"
#include "device/AttributeTable.h"
#include "device/SystemData.h"
#include "simulator/SimulatedDsp.h"
#include "tests/app/support_fault_matrix.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

using platform::SimulatedDsp;

namespace
{

constexpr int kFastHoldMs = 5;
// Serves both as the index of the module's record in the device and as the position of its update
// in the list that modeSaveAndRecall reads.
constexpr int kGainChannel = 3;

// Copies the bytes because a float at offset 30 need not be aligned for a direct read. The offset
// is not checked: four bytes must follow it.
float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0;
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

// Answers the frames a stream link carries through the simulated device,
// reply bytes as they would travel on the line.
QByteArray answerFrames(QByteArray& pending, SimulatedDsp& dsp)
{
    QByteArray replies;
    // A frame is a four-byte header plus a body whose length is in bytes 2 and 3, low byte first.
    // E0 A2 05 00 B7 00 03 AA 44 has length 5, so total is 9. The casts keep a length byte above
    // 0x7F from turning negative.
    while (pending.size() >= 4) {
        const int total = 4 + (std::uint8_t(pending[2]) | (std::uint8_t(pending[3]) << 8));
        // A stream may cut a frame anywhere; the unfinished part stays in pending until the next
        // read completes it.
        if (pending.size() < total)
            break;
        // The simulated device takes reports, so the frame gets a leading zero byte that the line
        // itself never carries.
        dsp.onOutputReport(QByteArray(1, '\0') + pending.left(total));
        pending.remove(0, total);
        std::uint8_t report[SimulatedDsp::kReportLength] = {};
        const int got = dsp.onInputReport(report, sizeof report, 50, [] { return false; });
        // Bytes 1 and 2 of the report give the reply's length and the reply starts at byte 3; only
        // that many bytes go out, so padding never reaches the stream. With length 9 and got 64, 9
        // bytes are appended. If fewer than 3 bytes come back, the frame goes unanswered.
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
    explicit PtyPeer(std::shared_ptr<SimulatedDsp> dsp)
        : m_dsp(std::move(dsp))
    {
        // The far end can be opened only after grantpt and unlockpt. If a step fails, portName
        // stays empty and no notifier is made.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        portName = QString::fromLocal8Bit(ptsname(m_master));
        // Held open here so that the pair has an open far end before the link opens it and after
        // the link closes it; on Linux, reading the master with none open fails.
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        // Without O_NONBLOCK the read loop below would block the event loop once the line is
        // drained, instead of ending on -1.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
            char buf[512];
            ssize_t n = 0;
            while ((n = ::read(m_master, buf, sizeof buf)) > 0)
                m_pending.append(buf, int(n));
            const QByteArray replies = answerFrames(m_pending, *m_dsp);
            if (!replies.isEmpty() && ::write(m_master, replies.constData(), size_t(replies.size())) < 0)
                qWarning() << "pty write failed";
        });
    }
    ~PtyPeer() override
    {
        // The notifier must go before the descriptor it watches is closed.
        m_notifier.reset();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    QString portName;

private:
    std::shared_ptr<SimulatedDsp> m_dsp;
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
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_pending.append(socket->readAll());
                    socket->write(answerFrames(m_pending, *m_dsp));
                });
            }
        });
        // Port 0 has the system pick a free port; port() tells which, once listening.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    std::shared_ptr<SimulatedDsp> m_dsp;
    QTcpServer m_server;
    // Carries an unfinished frame from one readyRead to the next.
    QByteArray m_pending;
};

} // namespace

class TestFaultMatrixLinks : public QObject, private FaultMatrix
{
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    // Qt Test calls this after every data row, so each row starts its own core.
    void cleanup() { finish(); }

    void connectOverEachLink_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("record"); // which connection record is set
        QTest::addColumn<int>("linkStatus");

        QTest::newRow("USB HID") << kCommunicationTypeHid << "" << int(LINK_STATUS_LINKED);
        QTest::newRow("serial port") << kCommunicationTypeSerial << "serial" << int(LINK_STATUS_LINKED);
        QTest::newRow("TCP") << kCommunicationTypeTcp << "tcp" << int(LINK_STATUS_LINKED);
        QTest::newRow("serial port, no record set")
            << kCommunicationTypeSerial << "" << int(LINK_STATUS_CONNECT_FAILED);
        // This row names port 1 on the loopback, where no server is expected, and not the port of
        // the TcpPeer that is listening meanwhile.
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

        // The peers take their device when they are built, so the core is started with it first.
        // Both are built for every row, though a row uses one at most.
        startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kFastHoldMs);
        PtyPeer pty(m_dsp);
        TcpPeer tcp(m_dsp);
        CommunicationManager* transport = CommunicationManager::instance();
        transport->setCommunicationType(type);
        // An empty record matches no branch: USB HID links by its type alone, and the serial row
        // without a record has to fail.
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
        // A link status is awaited on success and on failure alike, so its value is compared
        // separately.
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, -1, 15000));
        QCOMPARE(lastLinkStatus(), linkStatus);
        if (linkStatus == LINK_STATUS_LINKED) {
            QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 15000));
            // Retried, since the updates may still be arriving when the transfer reports done.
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
        const auto modeSlot = [&](int code) {
            m_harness->writeByte(ATTR_MODE_SLOT, 26, std::uint8_t(code));
            QVERIFY(m_watch->waitFor(kWrite, 0, ATTR_MODE_SLOT, m_watch->count() - 1, 3000));
        };
        m_harness->writeFloat(gainAttr, -3.0f);
        // Each write is awaited in the live record before the next step, or the save could store
        // the gain from before it. The gain sits at byte 30 of the record.
        QTRY_COMPARE(floatAt(m_dsp->state().moduleRecord(kGainChannel), 30), -3.0f);
        // The low bits name the slot and 0x80 marks a save: 0x83 stores into slot 3, 0x03 below
        // recalls it.
        modeSlot(0x83);
        QTRY_COMPARE(floatAt(m_dsp->state().modeSlotRecord(3, kGainChannel), 30), -3.0f);
        // Moves the live gain away from the saved one; otherwise it would still be -3 and the
        // check after the recall would pass without any recall.
        m_harness->writeFloat(gainAttr, 4.5f);
        QTRY_COMPARE(floatAt(m_dsp->state().moduleRecord(kGainChannel), 30), 4.5f);
        modeSlot(0x03);
        QTRY_COMPARE(floatAt(m_dsp->state().moduleRecord(kGainChannel), 30), -3.0f);

        // Drops the updates recorded so far, so that the 13 counted below come from this read
        // alone.
        m_harness->clear();
        m_harness->readAll();
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE));
        QTRY_COMPARE(moduleUpdates().size(), 13);
        const CoreHarness::Event channel = moduleUpdates().at(kGainChannel);
        // The update was picked by position, so this confirms that it belongs to the channel.
        QCOMPARE(channel.module, kGainChannel);
        QCOMPARE(floatAt(channel.record, 30), -3.0f);
        QCOMPARE(m_dsp->strictRefusalCount(), 0);
    }
};

// The socket notifier and the TCP sockets need an application object with an event loop, but no
// GUI.
QTEST_GUILESS_MAIN(TestFaultMatrixLinks)
#include "test_fault_matrix_links.moc"
