#include "communication/CommunicationComFactory.h"
#include "communication/CommunicationComWorker.h"
#include "communication/CommunicationTypes.h"
#include "communication/SerialConnectionInfo.h"
#include "simulator/SimulatedDsp.h"
#include "support_link_peer.h"
#include "support_transport.h"
#include "tests/support/PostedEvents.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace
{

// The device end of a pseudo-terminal pair; the link opens the other end.
class PtyDevice : public QObject
{
public:
    PtyDevice()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_portName = QString::fromLocal8Bit(ptsname(m_master));
        // Held open so the master never reads a hang-up between the link's opens.
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readHost(); });
    }
    ~PtyDevice() override
    {
        m_notifier.reset();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    QString portName() const { return m_portName; }
    void write(const QByteArray& bytes)
    {
        QVERIFY(::write(m_master, bytes.constData(), bytes.size()) == bytes.size());
    }

    // When set, replies are not written by the peer but handed to this.
    std::function<void(const QByteArray&)> onReply;
    LinkPeer peer;
    QByteArray hostBytes; // everything the host wrote

private:
    void readHost()
    {
        char buf[512];
        ssize_t n = 0;
        while ((n = ::read(m_master, buf, sizeof(buf))) > 0) {
            const QByteArray bytes(buf, static_cast<int>(n));
            hostBytes.append(bytes);
            const QByteArray reply = peer.receive(bytes);
            if (reply.isEmpty())
                continue;
            if (onReply)
                onReply(reply);
            else
                write(reply);
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_portName;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

void openPort(CommunicationComWorker& worker, const QString& name)
{
    worker.on_changeCommunicationInfo(new SerialConnectionInfo(name));
}

} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT

private slots:
    void factoryServesSerialType();
    void jobsAnsweredInOrder();
    void splitRepliesJoined_data();
    void splitRepliesJoined();
    void replyFormsWithoutLength_data();
    void replyFormsWithoutLength();
    void dataReplyThenAcknowledgeAnswersOneJob();
    void lateAnswerToResendNotTakenByNextJob();
    void silentDeviceTimesOutAfterFourSends();
    void jobsExpireWhilePortIsNotOpen();
    void closeClosesPortAndFlushes();
    void reopenFlushesQueuedJobs();
};

void TestSerialLink::factoryServesSerialType()
{
    CommunicationComFactory factory;
    QCOMPARE(factory.type(), kCommunicationTypeSerial);
    std::unique_ptr<CommunicationWorker> worker(factory.create());
    QVERIFY(qobject_cast<CommunicationComWorker*>(worker.get()));
}

void TestSerialLink::jobsAnsweredInOrder()
{
    PtyDevice device;
    QVERIFY(!device.portName().isEmpty());
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    QCOMPARE(worker.connectState(), 0);
    openPort(worker, device.portName());
    QCOMPARE(worker.connectState(), 1);
    QVERIFY(worker.isConnected());

    worker.on_sendPacket(makeJob(linkFrame()));
    worker.on_sendPacket(makeJob(statusReadFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 2, 3000);

    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_OK);
    QCOMPARE(rxBytes(returned.jobs[0]).left(2), QByteArray::fromHex("EEBB"));
    QCOMPARE(returned.jobs[1]->status(), COMMUNICATION_OK);
    // The status read is a data reply for module 0.
    QCOMPARE(rxBytes(returned.jobs[1]).left(2), QByteArray::fromHex("E0A2"));
    QCOMPARE(returned.jobs[0]->sendCount(), 1);
    QCOMPARE(returned.jobs[1]->sendCount(), 1);
    QCOMPARE(device.hostBytes, linkFrame() + statusReadFrame());
}

void TestSerialLink::splitRepliesJoined_data()
{
    QTest::addColumn<int>("splitAt");
    QTest::addColumn<QByteArray>("trailing");
    QTest::newRow("inside the length field") << 3 << QByteArray();
    QTest::newRow("inside the payload") << 6 << QByteArray();
    QTest::newRow("before the checksum") << -1 << QByteArray();
    QTest::newRow("stray bytes after the frame") << 5 << QByteArray::fromHex("EEBB0400");
}

// A reply delivered in two pieces completes its own job only, and bytes
// after it never answer the job that follows.
void TestSerialLink::splitRepliesJoined()
{
    QFETCH(int, splitAt);
    QFETCH(QByteArray, trailing);
    PtyDevice device;
    QList<QByteArray> replies;
    device.onReply = [&replies](const QByteArray& reply) { replies.append(reply); };
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, device.portName());

    worker.on_sendPacket(makeJob(statusReadFrame()));
    worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 2000);
    const QByteArray whole = replies.takeFirst();
    const int cut = splitAt < 0 ? whole.size() - 1 : splitAt;
    device.write(whole.left(cut));
    // The port reads on its own notifier, which leaves no event here: give
    // the piece a moment to be read.
    QTest::qWait(50);
    QVERIFY(returned.jobs.isEmpty());
    device.write(whole.mid(cut) + trailing);
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 2000);
    QCOMPARE(rxBytes(returned.jobs[0]), whole);

    // The second job has been written only now; its reply is its own.
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 2000);
    device.write(replies.takeFirst());
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 2, 2000);
    QCOMPARE(rxBytes(returned.jobs[1]).left(2), QByteArray::fromHex("EEBB"));
    QCOMPARE(returned.jobs[1]->status(), COMMUNICATION_OK);
}

void TestSerialLink::replyFormsWithoutLength_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("bare acknowledge") << linkFrame() << QByteArray::fromHex("EEBB");
    QTest::newRow("bare refusal") << statusReadFrame() << QByteArray::fromHex("EE55");
    QTest::newRow("acknowledge with a zero length") << muteChannel3Frame() << QByteArray::fromHex("EEBB0000");
}

// A device need not say how long its answer is: what came is the reply once
// nothing more arrives.
void TestSerialLink::replyFormsWithoutLength()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    PtyDevice device;
    device.onReply = [](const QByteArray&) {};
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, device.portName());

    worker.on_sendPacket(makeJob(frame));
    QTRY_VERIFY_WITH_TIMEOUT(device.peer.framesReceived() == 1, 2000);
    QTest::ignoreMessage(QtDebugMsg, "reply without length");
    device.write(reply);
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 1000);
    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_OK);
    QCOMPARE(returned.jobs[0]->sendCount(), 1);
    QCOMPARE(rxBytes(returned.jobs[0]).toHex(), reply.toHex());
}

void TestSerialLink::dataReplyThenAcknowledgeAnswersOneJob()
{
    PtyDevice device;
    QList<QByteArray> replies;
    device.onReply = [&replies](const QByteArray& reply) { replies.append(reply); };
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, device.portName());

    worker.on_sendPacket(makeJob(statusReadFrame()));
    worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 2000);
    const QByteArray status = replies.takeFirst();
    // An acknowledge glued to the data reply answers nothing that was sent.
    device.write(status + QByteArray::fromHex("EEBB"));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 2000);
    QCOMPARE(rxBytes(returned.jobs[0]), status);
    // Still nothing for the next job when its frame has gone out a turn later.
    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty(), 2000);
    QVERIFY(drainPostedEvents());
    QCOMPARE(returned.jobs.size(), 1);
    device.write(replies.takeFirst());
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 2, 2000);
    QCOMPARE(rxBytes(returned.jobs[1]).left(2), QByteArray::fromHex("EEBB"));
}

// A device slower than one turn answers both copies of a frame; the second
// answer must not be taken as the reply to the next read, which has the same
// form (a data reply about module 0).
void TestSerialLink::lateAnswerToResendNotTakenByNextJob()
{
    constexpr int kLatencyMs = 400;
    PtyDevice device;
    device.onReply = [&device](const QByteArray& reply) {
        QTimer::singleShot(kLatencyMs, &device, [&device, reply] { device.write(reply); });
    };
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, device.portName());

    worker.on_sendPacket(makeJob(statusReadFrame()));
    worker.on_sendPacket(makeJob(QByteArray::fromHex("E0A20400B0000999"))); // firmware version
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 2, 6000);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(returned.jobs[i]->status(), COMMUNICATION_OK);
    QCOMPARE(int(std::uint8_t(rxBytes(returned.jobs[0]).at(6))), 21);
    QCOMPARE(int(std::uint8_t(rxBytes(returned.jobs[1]).at(6))), 9);
    QVERIFY(returned.jobs[0]->sendCount() >= 2);
}

void TestSerialLink::silentDeviceTimesOutAfterFourSends()
{
    PtyDevice device;
    device.peer.dsp->setSilent(true);
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, device.portName());

    worker.on_sendPacket(makeJob(muteChannel3Frame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 5000);
    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_ERROR_TIMEOUT);
    QCOMPARE(returned.jobs[0]->sendCount(), 4);
    QTRY_COMPARE(device.peer.framesReceived(), 4);
    // Four sends a 300 ms turn apart, as the device sees them, not back to
    // back. The pty can hand the first one over late under load, so the
    // bound leaves one turn of room.
    const QVector<qint64> at = device.peer.dsp->receivedFrameTimesUs();
    QCOMPARE(at.size(), 4);
    QVERIFY2(at.back() - at.front() >= 600000, qPrintable(QString::number(at.back() - at.front())));
}

void TestSerialLink::jobsExpireWhilePortIsNotOpen()
{
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, QStringLiteral("/dev/no-such-serial-port"));
    QCOMPARE(worker.connectState(), 4);
    QVERIFY(!worker.isConnected());

    for (int i = 0; i < 3; ++i)
        worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 3, 5000);
    for (SystemRequest* job : qAsConst(returned.jobs))
        QCOMPARE(job->status(), COMMUNICATION_ERROR_TIMEOUT);
}

void TestSerialLink::closeClosesPortAndFlushes()
{
    PtyDevice device;
    device.peer.dsp->setSilent(true);
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, device.portName());
    worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE(device.peer.framesReceived(), 1);

    // A job queued with the close (the unlink) still goes out first.
    worker.on_closeCommunication();
    worker.on_sendPacket(makeJob(statusReadFrame()));
    QCOMPARE(worker.connectState(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 2, 3000);
    QCOMPARE(worker.connectState(), 0);
    QVERIFY(!worker.isConnected());
    for (SystemRequest* job : qAsConst(returned.jobs))
        QCOMPARE(job->status(), COMMUNICATION_ERROR_FLUSHED);

    // The port is really shut: the tty can be opened exclusively again.
    CommunicationComWorker second;
    second.on_startThread();
    openPort(second, device.portName());
    QCOMPARE(second.connectState(), 1);
}

void TestSerialLink::reopenFlushesQueuedJobs()
{
    PtyDevice first;
    first.peer.dsp->setSilent(true);
    PtyDevice second;
    CommunicationComWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    openPort(worker, first.portName());
    SystemRequest* a = makeJob(linkFrame());
    SystemRequest* b = makeJob(statusReadFrame());
    worker.on_sendPacket(a);
    worker.on_sendPacket(b);

    openPort(worker, second.portName());
    QCOMPARE(returned.jobs, (QList<SystemRequest*> { a, b }));
    QCOMPARE(a->status(), COMMUNICATION_ERROR_FLUSHED);
    QCOMPARE(b->status(), COMMUNICATION_ERROR_FLUSHED);

    worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 3, 2000);
    QCOMPARE(returned.jobs[2]->status(), COMMUNICATION_OK);
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
