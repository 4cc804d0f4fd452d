/*
 * Drives the TCP link against a loopback server that plays the device, checking replies,
 * reconnects, failure and close. The server hands received bytes to a LinkPeer and writes back
 * whatever reply comes out; flags set before connecting make it drop connections or send extra
 * bytes first, and its counters record what it saw. Tests start the worker, give it connection
 * info, queue jobs and read the finished ones from Returned. One test goes through the executor's
 * signals, the others call the worker directly.
 */
#include "communication/CommunicationExecutor.h"
#include "communication/CommunicationTcpFactory.h"
#include "communication/CommunicationTcpWorker.h"
#include "communication/CommunicationTypes.h"
#include "communication/TcpConnectionInfo.h"
#include "simulator/SimulatedDsp.h"
#include "support_link_peer.h"
#include "support_transport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <chrono>

namespace
{

// A server on 127.0.0.1 playing the device.
class TcpDevice : public QObject
{
public:
    TcpDevice()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] { accept(); });
        // Port 0 lets the system pick a free port, so runs do not collide on a fixed one.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    }

    // Each call allocates a new object that the device does not keep track of. The port is only
    // known once the constructor has started listening.
    TcpConnectionInfo* info() const
    {
        return new TcpConnectionInfo { QStringLiteral("127.0.0.1"), server.serverPort() };
    }

    QTcpServer server;
    LinkPeer peer;
    int connections = 0;
    QVector<qint64> acceptedAtMs; // steady clock, one per connection
    int disconnects = 0;
    // Stays set, so every connection is dropped, whereas dropOnFirstFrame clears itself after one
    // use.
    bool dropOnAccept = false;
    bool dropOnFirstFrame = false;
    QByteArray beforeReply; // written as a chunk of its own before each reply

private:
    void accept()
    {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Counted before the drop check, so connections that are dropped at once are included.
            ++connections;
            acceptedAtMs.append(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
            // Connected before any drop, so that disconnect is counted too. The socket is the
            // sender of this signal, hence deleteLater rather than an immediate delete.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                ++disconnects;
                socket->deleteLater();
            });
            if (dropOnAccept) {
                socket->disconnectFromHost();
                continue;
            }
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    }

    void serve(QTcpSocket* socket)
    {
        const QByteArray bytes = socket->readAll();
        if (dropOnFirstFrame) {
            // Cleared first so that the next connection is served normally. The peer still takes
            // the bytes in, but its reply is discarded, leaving the host with a frame sent and no
            // answer.
            dropOnFirstFrame = false;
            peer.receive(bytes);
            socket->disconnectFromHost();
            return;
        }
        const QByteArray reply = peer.receive(bytes);
        // Without a reply nothing is written, not even the beforeReply bytes.
        if (reply.isEmpty())
            return;
        if (!beforeReply.isEmpty()) {
            socket->write(beforeReply);
            socket->flush();
            // Nothing on this end tells when the host has read the first
            // chunk; a pause keeps the two from arriving as one.
            QTest::qWait(30);
        }
        socket->write(reply);
    }
};

// Listening and then closing yields a port that was free a moment ago and has no listener, so a
// connection to it is refused.
quint16 refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Every test builds its own device and worker, so flags, counters and queued jobs do not carry
// over.
class TestTcpLink : public QObject
{
    Q_OBJECT

private slots:
    void jobsThroughExecutorOnOneConnection();
    void noticeBeforeReplyIgnored();
    void droppedConnectionReconnectsAndResends();
    void reconnectBacksOff();
    void refusedHostFailsJobs();
    void closeStopsLinkAndFlushes();
};

void TestTcpLink::jobsThroughExecutorOnOneConnection()
{
    QCOMPARE(CommunicationTcpFactory().type(), kCommunicationTypeTcp);
    TcpDevice device;
    CommunicationExecutor executor;
    executor.setCommunicationType(kCommunicationTypeTcp);
    QVERIFY(qobject_cast<CommunicationTcpWorker*>(executor.worker()));
    Returned returned(&executor);

    emit executor.evt_changeCommunicationInfo(device.info());
    QTRY_COMPARE_WITH_TIMEOUT(executor.connectState(), 1, 3000);
    emit executor.evt_sendPacket(makeJob(linkFrame()));
    emit executor.evt_sendPacket(makeJob(statusReadFrame()));
    emit executor.evt_sendPacket(makeJob(muteChannel3Frame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 3, 3000);

    for (SystemRequest* job : qAsConst(returned.jobs))
        QCOMPARE(job->status(), COMMUNICATION_OK);
    // The reply heads differ between neighbouring jobs (EEBB, E0A2, EEBB), so a swap of adjacent
    // replies would show here.
    QCOMPARE(rxBytes(returned.jobs[0]).left(2), QByteArray::fromHex("EEBB"));
    QCOMPARE(rxBytes(returned.jobs[1]).left(2), QByteArray::fromHex("E0A2"));
    QCOMPARE(rxBytes(returned.jobs[2]).left(2), QByteArray::fromHex("EEBB"));
    // Exactly three frames for three jobs means that none was resent.
    QCOMPARE(device.peer.dsp->receivedFrames().size(), 3);
    QVERIFY(executor.isConnected());
    QCOMPARE(device.connections, 1);
    QCOMPARE(device.disconnects, 0);
}

void TestTcpLink::noticeBeforeReplyIgnored()
{
    TcpDevice device;
    device.beforeReply = QByteArray::fromHex("BE702200");
    CommunicationTcpWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    worker.on_changeCommunicationInfo(device.info());
    QTRY_COMPARE_WITH_TIMEOUT(worker.connectState(), 1, 3000);

    worker.on_sendPacket(makeJob(statusReadFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 3000);
    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_OK);
    // The job must end with the data reply; had the earlier chunk been taken as the answer, this
    // would start with BE70.
    QCOMPARE(rxBytes(returned.jobs[0]).left(2), QByteArray::fromHex("E0A2"));
}

void TestTcpLink::droppedConnectionReconnectsAndResends()
{
    TcpDevice device;
    device.dropOnFirstFrame = true;
    CommunicationTcpWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    worker.on_changeCommunicationInfo(device.info());
    QTRY_COMPARE_WITH_TIMEOUT(worker.connectState(), 1, 3000);

    worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 5000);
    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_OK);
    // The first send is lost with the dropped connection and a later one is answered on the
    // second. The count is a lower bound, so further resends before the answer are accepted.
    QVERIFY(returned.jobs[0]->sendCount() >= 2);
    QCOMPARE(rxBytes(returned.jobs[0]).left(2), QByteArray::fromHex("EEBB"));
    QCOMPARE(device.connections, 2);
    QVERIFY(worker.isConnected());
}

// A host that drops every connection is not hammered.
void TestTcpLink::reconnectBacksOff()
{
    TcpDevice device;
    device.dropOnAccept = true;
    CommunicationTcpWorker worker;
    worker.on_startThread();
    worker.on_changeCommunicationInfo(device.info());
    // Four accepted connections give the three gaps measured below.
    QTRY_VERIFY_WITH_TIMEOUT(device.connections >= 4, 15000);
    // The pauses before the reconnects double from the first: 250, 500, 1000 ms
    // as the device sees them (timers may fire a little early).
    for (int i = 1; i < 4; ++i) {
        const qint64 gap = device.acceptedAtMs[i] - device.acceptedAtMs[i - 1];
        // The shift doubles the pause per gap: with 250 ms first, i = 3 gives 250 << 2 = 1000 ms,
        // and the 9/10 tolerance accepts 900 ms or more.
        const int pause = CommunicationTcpWorker::kReconnectFirstMs << (i - 1);
        QVERIFY2(gap >= pause * 9 / 10, qPrintable(QStringLiteral("%1: %2 ms").arg(i).arg(gap)));
    }
    // Each connection was accepted before being dropped, so this also shows that connecting alone
    // does not put the delay back to its first value.
    QVERIFY(worker.reconnectDelayMs() > CommunicationTcpWorker::kReconnectFirstMs);
}

void TestTcpLink::refusedHostFailsJobs()
{
    CommunicationTcpWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    worker.on_changeCommunicationInfo(new TcpConnectionInfo { QStringLiteral("127.0.0.1"), refusedPort() });
    // Queued without waiting for a connection, since none will come; the job must still be
    // returned, with a timeout, rather than stay queued.
    worker.on_sendPacket(makeJob(linkFrame()));
    QTRY_COMPARE_WITH_TIMEOUT(worker.connectState(), 4, 3000);
    QVERIFY(!worker.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 5000);
    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_ERROR_TIMEOUT);
}

void TestTcpLink::closeStopsLinkAndFlushes()
{
    TcpDevice device;
    device.peer.dsp->setSilent(true);
    CommunicationTcpWorker worker;
    Returned returned(&worker);
    worker.on_startThread();
    worker.on_changeCommunicationInfo(device.info());
    QTRY_COMPARE_WITH_TIMEOUT(worker.connectState(), 1, 3000);
    worker.on_sendPacket(makeJob(linkFrame()));
    // Waiting until the silent device has the frame ensures that the close below meets a job
    // already sent and still unanswered.
    QTRY_COMPARE(device.peer.framesReceived(), 1);

    worker.on_closeCommunication();
    QTRY_COMPARE_WITH_TIMEOUT(returned.jobs.size(), 1, 3000);
    QCOMPARE(returned.jobs[0]->status(), COMMUNICATION_ERROR_FLUSHED);
    QCOMPARE(worker.connectState(), 0);
    // The device learns of the close through its own socket events, possibly after the worker
    // already reports state 0, so this check has to wait.
    QTRY_COMPARE_WITH_TIMEOUT(device.disconnects, 1, 2000);
    // A reconnect would come after the first pause; nothing marks its
    // absence, so this waits past it.
    QTest::qWait(4 * CommunicationTcpWorker::kReconnectFirstMs);
    QCOMPARE(device.connections, 1);
}

QTEST_GUILESS_MAIN(TestTcpLink)
#include "test_tcp_link.moc"
