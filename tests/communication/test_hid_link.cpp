#include "communication/CommunicationExecutor.h"
#include "communication/CommunicationManager.h"
#include "communication/CommunicationWorker.h"
#include "communication/HidConnectionInfo.h"
#include "communication/TcpConnectionInfo.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedFrame.h"
#include "simulator/SimulatedHidBackend.h"
#include "support_transport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

using platform::SimulatedDsp;
using platform::SimulatedHidBackend;
using platform::SimulatedHidInterface;

namespace
{
// The link's reply window for a job marked to wait long.
constexpr std::int64_t kLongReplyWindowMs = 600;

QByteArray expectedAck(const QByteArray& frame)
{
    platform::simframe::Frame parsed;
    platform::simframe::parseFrame(frame, &parsed);
    return platform::simframe::buildAcknowledge(parsed);
}

// The device's side of the exchange in the order it happened: "W<n>" the
// write of the n-th watched frame, "r" a read that took a report, "-" a read
// that found none.
class RecordingDsp : public SimulatedDsp
{
public:
    explicit RecordingDsp(QVector<QByteArray> watched)
        : m_watched(std::move(watched))
    {
    }

    bool onOutputReport(const QByteArray& report) override
    {
        const bool ok = SimulatedDsp::onOutputReport(report);
        const QByteArray frame = receivedFrames().value(receivedFrames().size() - 1);
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log << QStringLiteral("W%1").arg(m_watched.indexOf(frame));
        m_lastWriteAtMs = nowMs();
        return ok;
    }

    int onInputReport(std::uint8_t* buf, int len, int timeoutMs, const std::function<bool()>& abort) override
    {
        const int n = SimulatedDsp::onInputReport(buf, len, timeoutMs, abort);
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log << (n > 0 ? QStringLiteral("r") : QStringLiteral("-"));
        return n;
    }

    QString log() const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log.join(' ');
    }
    int writes() const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return int(
            std::count_if(m_log.begin(), m_log.end(), [](const QString& e) { return e.startsWith('W'); }));
    }
    std::int64_t lastWriteAtMs() const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_lastWriteAtMs;
    }

private:
    const QVector<QByteArray> m_watched;
    mutable std::mutex m_logMutex;
    QStringList m_log; // guarded by m_logMutex
    std::int64_t m_lastWriteAtMs = 0; // guarded by m_logMutex
};

// The /proc/self/task folder of the link's loop thread, found by name.
QStringList loopThreadDirs()
{
    QStringList dirs;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "hid-link")
            dirs << tasks.filePath(task);
    }
    return dirs;
}

// Context switches so far of the link's loop thread.
int loopThreadSwitches()
{
    const QStringList dirs = loopThreadDirs();
    int total = 0;
    for (const QString& dir : dirs) {
        QFile status(dir + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toInt();
        }
    }
    return dirs.size() == 1 ? total : -1;
}

// The loop thread is asleep in the kernel (state S), as it is when it
// waits for work or for a report; false until it exists.
bool loopThreadsAsleep()
{
    const QStringList dirs = loopThreadDirs();
    for (const QString& dir : dirs) {
        QFile stat(dir + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "S")
            return false;
    }
    return dirs.size() == 1;
}

std::shared_ptr<SimulatedHidInterface> otherDevice()
{
    platform::HidDeviceInfo info = SimulatedDsp::defaultInfo();
    info.vendorId = 0x046D;
    info.productId = 0xC077;
    return std::make_shared<SimulatedHidInterface>(info);
}
} // namespace

class TestHidLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answeredThroughFacade();
    void retries_data();
    void retries();
    void longReplyWindow_data();
    void longReplyWindow();
    void longWindowNotWaitedOnADeviceThatDropsCopies_data();
    void longWindowNotWaitedOnADeviceThatDropsCopies();
    void reopenFlushesQueuedJobs();
    void unplugEndsTheLink();
    void interfaceSelection_data();
    void interfaceSelection();
    void closeLetsQueuedJobsOut();
    void connectSoonAfterCloseStaysLinked();
    void oversizedFrameRefused();
    void staleInputNotTakenAsReply_data();
    void staleInputNotTakenAsReply();
    void reportAfterReopenNotTakenByUnsentJob();
    void claimedLength_data();
    void claimedLength();
    void repliesPairedWithTheirJobs_data();
    void repliesPairedWithTheirJobs();
    void unsolicitedReportInWindowDropped();
    void connectionInfoOfAnotherLinkRefused();
    void replyTakenOnArrival_data();
    void replyTakenOnArrival();
    void silentDeviceOneWindowPerWrite();
    void idleLoopsSleepUntilAJobComes_data();
    void idleLoopsSleepUntilAJobComes();
    void shutdownEndsTheWaitsAtOnce_data();
    void shutdownEndsTheWaitsAtOnce();
    void callsDuringAPauseReturnAtOnce_data();
    void callsDuringAPauseReturnAtOnce();
    void jobsGoOutWhileTheTransportThreadIsBusy();
    void jobKeepsItsPlaceBehindLinkControl_data();
    void jobKeepsItsPlaceBehindLinkControl();

private:
    // Replaces the rig with one whose backend holds just this device.
    void rigAround(const std::shared_ptr<SimulatedHidInterface>& device);

    std::shared_ptr<SimulatedHidBackend> m_backend;
    std::shared_ptr<SimulatedDsp> m_dsp;
    std::unique_ptr<TransportRig> m_rig;
};

void TestHidLink::init()
{
    m_backend = SimulatedHidBackend::withOneDsp();
    m_dsp = m_backend->dsp(0);
    m_rig = std::make_unique<TransportRig>(m_backend);
}

void TestHidLink::cleanup()
{
    m_rig.reset();
    m_dsp.reset();
    m_backend.reset();
}

void TestHidLink::rigAround(const std::shared_ptr<SimulatedHidInterface>& device)
{
    m_rig.reset();
    m_backend = std::make_shared<SimulatedHidBackend>();
    m_backend->addInterface(device);
    m_rig = std::make_unique<TransportRig>(m_backend);
}

void TestHidLink::answeredThroughFacade()
{
    QVERIFY(m_rig->connectTo(0));
    QCOMPARE(m_rig->manager->connectState(), 1);
    QVERIFY(m_rig->manager->isConnected());

    SystemRequest* job = makeJob(muteChannel3Frame());
    m_rig->send(job);
    QTRY_COMPARE(m_rig->returned.size(), 1);

    QCOMPARE(m_rig->returned.front(), job);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    QCOMPARE(job->sendCount(), 1);
    QCOMPARE(rxBytes(job).toHex(), expectedAck(muteChannel3Frame()).toHex());
    QCOMPARE(m_dsp->receivedFrames(), QVector<QByteArray> { muteChannel3Frame() });
}

void TestHidLink::retries_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("answerOnSend");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sends");

    QTest::newRow("silent device") << true << 1 << COMMUNICATION_ERROR_TIMEOUT << 4;
    QTest::newRow("answers the second send") << false << 2 << COMMUNICATION_OK << 2;
    QTest::newRow("answers the fourth send") << false << 4 << COMMUNICATION_OK << 4;
    QTest::newRow("would answer a fifth send") << false << 5 << COMMUNICATION_ERROR_TIMEOUT << 4;
}

void TestHidLink::retries()
{
    QFETCH(bool, silent);
    QFETCH(int, answerOnSend);
    QFETCH(int, status);
    QFETCH(int, sends);

    m_dsp->setSilent(silent);
    m_dsp->setAnswerOnSend(answerOnSend);
    QVERIFY(m_rig->connectTo(0));

    SystemRequest* job = makeJob(linkFrame());
    m_rig->send(job);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 1, 5000);

    QCOMPARE(job->status(), status);
    QCOMPARE(job->sendCount(), sends);
    QCOMPARE(m_dsp->receivedFrames(), QVector<QByteArray>(sends, linkFrame()));
    if (status == COMMUNICATION_ERROR_TIMEOUT) {
        QCOMPARE(job->rxLen(), 0);
        // Each send is given its whole 100 ms reply window before the next,
        // as seen by the device.
        const QVector<qint64> at = m_dsp->receivedFrameTimesUs();
        for (int i = 1; i < at.size(); ++i)
            QVERIFY2(at[i] - at[i - 1] >= 95000, qPrintable(QString::number(at[i] - at[i - 1])));
    } else {
        QCOMPARE(rxBytes(job).toHex(), expectedAck(linkFrame()).toHex());
    }
    // Nothing more goes out for a finished job: the next job's frame follows
    // its last send directly.
    m_dsp->setSilent(false);
    m_dsp->setAnswerOnSend(1);
    m_rig->send(makeJob(muteChannel3Frame()));
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 2, 5000);
    QCOMPARE(m_dsp->receivedFrames(), QVector<QByteArray>(sends, linkFrame()) << muteChannel3Frame());
}

void TestHidLink::longReplyWindow_data()
{
    QTest::addColumn<bool>("patient");
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<int>("answerOnSend");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("writes"); // -1: more than one

    QTest::newRow("answers after 250 ms") << true << 250 << 1 << COMMUNICATION_OK << 1;
    QTest::newRow("answers after 450 ms") << true << 450 << 1 << COMMUNICATION_OK << 1;
    QTest::newRow("answers the 2nd send") << true << 0 << 2 << COMMUNICATION_OK << 2;
    // The contrast: an ordinary job is written again while the slow answer
    // to its first write is still on its way.
    QTest::newRow("ordinary job, answers after 250 ms") << false << 250 << 1 << COMMUNICATION_OK << -1;
}

// A job marked for a long window is not written again while a slow device
// may still answer it, and the job behind it gets its own answer.
void TestHidLink::longReplyWindow()
{
    QFETCH(bool, patient);
    QFETCH(int, latencyMs);
    QFETCH(int, answerOnSend);
    QFETCH(int, status);
    QFETCH(int, writes);

    m_dsp->setLatencyMs(latencyMs);
    m_dsp->setAnswerOnSend(answerOnSend);
    QVERIFY(m_rig->connectTo(0));
    SystemRequest* job = makeJob(linkFrame());
    job->setLongReplyWindow(patient);
    m_rig->send(job);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 1, 8000);
    QCOMPARE(job->status(), status);
    QCOMPARE(rxBytes(job).toHex(), expectedAck(linkFrame()).toHex());
    const QVector<QByteArray> frames = m_dsp->receivedFrames();
    const int sent = int(std::count(frames.begin(), frames.end(), linkFrame()));
    if (writes < 0)
        QVERIFY2(sent > 1, qPrintable(QString::number(sent)));
    else
        QCOMPARE(sent, writes);

    m_dsp->setLatencyMs(0);
    m_dsp->setAnswerOnSend(1);
    SystemRequest* next = makeJob(muteChannel3Frame());
    m_rig->send(next);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 2, 8000);
    QCOMPARE(next->status(), COMMUNICATION_OK);
    QCOMPARE(rxBytes(next).toHex(), expectedAck(muteChannel3Frame()).toHex());
}

void TestHidLink::longWindowNotWaitedOnADeviceThatDropsCopies_data()
{
    QTest::addColumn<bool>("learned");
    // A job before it, answered only on its second copy, shows the device
    // drops copies: the chunk's lost copy goes again after the usual window.
    QTest::newRow("after a job answered on its 2nd copy") << true;
    // Nothing known of the device yet: the chunk waits the long window.
    QTest::newRow("first job of the link") << false;
}

void TestHidLink::longWindowNotWaitedOnADeviceThatDropsCopies()
{
    QFETCH(bool, learned);
    m_dsp->setAnswerOnSend(2);
    QVERIFY(m_rig->connectTo(0));
    if (learned) {
        SystemRequest* before = makeJob(statusReadFrame());
        m_rig->send(before);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 1, 5000);
        QCOMPARE(before->sendCount(), 2);
    }
    const int from = m_dsp->receivedFrames().size();
    SystemRequest* chunk = makeJob(muteChannel3Frame());
    chunk->setLongReplyWindow(true);
    m_rig->send(chunk);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), learned ? 2 : 1, 5000);
    QCOMPARE(chunk->status(), COMMUNICATION_OK);
    QCOMPARE(chunk->sendCount(), 2);
    const QVector<qint64> at = m_dsp->receivedFrameTimesUs().mid(from);
    QCOMPARE(at.size(), 2);
    const qint64 gapMs = (at[1] - at[0]) / 1000;
    if (learned)
        QVERIFY2(gapMs < kLongReplyWindowMs - 100, qPrintable(QString::number(gapMs)));
    else
        QVERIFY2(gapMs >= kLongReplyWindowMs, qPrintable(QString::number(gapMs)));
}

void TestHidLink::reopenFlushesQueuedJobs()
{
    // Queued while the link is closed: nothing is written, nothing comes back.
    QList<SystemRequest*> queued;
    for (int i = 0; i < 3; ++i) {
        queued.append(makeJob(statusReadFrame()));
        m_rig->send(queued.back());
    }
    // The transport has taken them and its loops have gone back to sleep.
    QVERIFY(m_rig->settle());
    QTRY_VERIFY(loopThreadsAsleep());
    QVERIFY(m_rig->settle());
    QVERIFY(m_rig->returned.isEmpty());

    QVERIFY(m_rig->connectTo(0));
    QTRY_COMPARE(m_rig->returned.size(), 3);
    QCOMPARE(m_rig->returned, queued);
    for (SystemRequest* job : qAsConst(queued)) {
        QCOMPARE(job->status(), COMMUNICATION_ERROR_FLUSHED);
        QCOMPARE(job->sendCount(), 0);
    }
    QVERIFY(m_dsp->receivedFrames().isEmpty());

    // A job queued after the open is sent on the new link.
    SystemRequest* fresh = makeJob(linkFrame());
    m_rig->send(fresh);
    QTRY_COMPARE(m_rig->returned.size(), 4);
    QCOMPARE(fresh->status(), COMMUNICATION_OK);
}

// The removal of the open device closes the link at once: the queued jobs
// come back flushed and the facade says the link is lost. The removal of
// another device changes nothing.
void TestHidLink::unplugEndsTheLink()
{
    m_rig.reset();
    m_backend = std::make_shared<SimulatedHidBackend>(
        std::dynamic_pointer_cast<platform::SimulatedDeviceChangeSource>(platform::deviceChangeSource()));
    m_dsp = std::make_shared<SimulatedDsp>();
    const std::shared_ptr<SimulatedHidInterface> other = otherDevice();
    m_backend->addInterface(other);
    m_backend->addInterface(m_dsp);
    m_rig = std::make_unique<TransportRig>(m_backend);
    QSignalSpy lost(m_rig->manager, &CommunicationManager::evt_linkLost);
    QVERIFY(m_rig->connectTo(0));

    m_backend->unplug(other);
    // The removal is handled before the job is sent (the job need not pass
    // the transport thread): the job's frame on the wire shows the link
    // outlived it.
    QVERIFY(m_rig->settle());
    m_dsp->setSilent(true);
    SystemRequest* job = makeJob(statusReadFrame());
    m_rig->send(job);
    QTRY_VERIFY(!m_dsp->receivedFrames().isEmpty());
    QCOMPARE(lost.count(), 0);
    QCOMPARE(m_rig->manager->connectState(), 1);
    m_backend->unplug(m_dsp);
    // The loss may be told on the link's thread before this line runs.
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_ERROR_FLUSHED);
    QCOMPARE(m_rig->manager->connectState(), 0);
    QVERIFY(!m_rig->manager->isConnected());
    // A handle in a report call is closed as the call returns (cancelled
    // by the removal).
    QTRY_COMPARE(m_backend->openHandleCount(), 0);
    // A job sent before the device layer has heard of the loss comes back
    // flushed, and waits for no later link.
    SystemRequest* late = makeJob(statusReadFrame());
    m_rig->send(late);
    QTRY_COMPARE(m_rig->returned.size(), 2);
    QCOMPARE(late->status(), COMMUNICATION_ERROR_FLUSHED);
    QCOMPARE(late->sendCount(), 0);
}

void TestHidLink::interfaceSelection_data()
{
    // Interfaces in enumeration order: D matching device, O other ids,
    // U matching but unopenable (busy), A matching but not this user's to
    // open. kept: position of the interface that must end open, -1 for none.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kept");

    QTest::newRow("other ids before the device") << "OOD" << 0 << 2;
    QTest::newRow("unopenable match skipped") << "UD" << 0 << 1;
    QTest::newRow("match this user may not open skipped") << "OAD" << 0 << 2;
    QTest::newRow("second of two matches") << "DOD" << 1 << 2;
    QTest::newRow("first of two matches") << "DD" << 0 << 0;
    QTest::newRow("fewer matches than the index") << "DO" << 1 << -1;
    QTest::newRow("only other ids") << "OO" << 0 << -1;
    QTest::newRow("only unopenable") << "U" << 0 << -1;
    QTest::newRow("nothing attached") << "" << 0 << -1;
}

void TestHidLink::interfaceSelection()
{
    QFETCH(QString, layout);
    QFETCH(int, index);
    QFETCH(int, kept);

    m_rig.reset();
    m_backend = std::make_shared<SimulatedHidBackend>();
    QVector<std::shared_ptr<SimulatedHidInterface>> interfaces;
    for (const QChar kind : layout) {
        if (kind == 'O') {
            interfaces.append(otherDevice());
        } else {
            auto dsp = std::make_shared<SimulatedDsp>();
            dsp->setOpenError(kind == 'U' ? EBUSY : kind == 'A' ? EACCES : 0);
            interfaces.append(dsp);
        }
        m_backend->addInterface(interfaces.back());
        // A failed open is logged with its reason.
        if (kind == 'U' || kind == 'A') {
            QTest::ignoreMessage(QtWarningMsg,
                qPrintable(QStringLiteral("%1: %2").arg(interfaces.back()->info().path,
                    QString::fromLocal8Bit(std::strerror(kind == 'U' ? EBUSY : EACCES)))));
        }
    }
    m_rig = std::make_unique<TransportRig>(m_backend);

    QVERIFY(m_rig->connectTo(index));
    // Interfaces of other devices are left alone, not opened to read their ids.
    for (const auto& iface : interfaces) {
        if (iface->info().vendorId != 0x8888)
            QCOMPARE(m_backend->openAttempts(iface->info().path), 0);
    }
    QCOMPARE(m_rig->manager->connectState(), kept >= 0 ? 1 : 4);
    QCOMPARE(m_rig->manager->isConnected(), kept >= 0);
    QCOMPARE(m_backend->openHandleCount(), kept >= 0 ? 1 : 0);
    for (int i = 0; i < interfaces.size(); ++i) {
        const QString path = interfaces[i]->info().path;
        QCOMPARE(m_backend->openCount(path) - m_backend->closeCount(path), i == kept ? 1 : 0);
    }
    if (kept < 0)
        return;

    // Frames reach the kept interface and no other.
    m_rig->send(makeJob(linkFrame()));
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(m_rig->returned.front()->status(), COMMUNICATION_OK);
    for (int i = 0; i < interfaces.size(); ++i) {
        if (auto dsp = std::dynamic_pointer_cast<SimulatedDsp>(interfaces[i]))
            QCOMPARE(dsp->receivedFrames().size(), i == kept ? 1 : 0);
    }
}

void TestHidLink::closeLetsQueuedJobsOut()
{
    QVERIFY(m_rig->connectTo(0));
    // A disconnect sends its unlink write just before it asks for the close.
    SystemRequest* unlink = makeJob(QByteArray::fromHex("E0A20500B70003AA44"));
    m_rig->send(unlink);
    m_rig->manager->closeCommunication();
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(unlink->status(), COMMUNICATION_OK);
    QCOMPARE(m_rig->manager->connectState(), 1);

    QTRY_COMPARE(m_rig->manager->connectState(), 0);
    QVERIFY(!m_rig->manager->isConnected());
    QTRY_COMPARE(m_backend->openHandleCount(), 0);

    // Jobs queued on a closed link wait for the next open.
    m_rig->send(makeJob(linkFrame()));
    QVERIFY(m_rig->settle());
    QTRY_VERIFY(loopThreadsAsleep());
    QVERIFY(m_rig->settle());
    QCOMPARE(m_rig->returned.size(), 1);
    QCOMPARE(m_dsp->receivedFrames().size(), 1);
}

void TestHidLink::connectSoonAfterCloseStaysLinked()
{
    QVERIFY(m_rig->connectTo(0));
    m_rig->manager->closeCommunication();
    QVERIFY(m_rig->settle());
    QVERIFY(m_rig->connectTo(0));

    // The close's delay runs on the transport's own timer, which leaves no
    // event here: wait past the moment it would have shut the link.
    QTest::qWait(700);
    QCOMPARE(m_rig->manager->connectState(), 1);
    QCOMPARE(m_backend->openHandleCount(), 1);
    SystemRequest* job = makeJob(linkFrame());
    m_rig->send(job);
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_OK);
}

void TestHidLink::oversizedFrameRefused()
{
    QVERIFY(m_rig->connectTo(0));
    SystemRequest* tooLong = makeJob(QByteArray(300, '\x11'));
    SystemRequest* next = makeJob(linkFrame());
    m_rig->send(tooLong);
    m_rig->send(next);
    QTRY_COMPARE(m_rig->returned.size(), 2);

    QCOMPARE(m_rig->returned.front(), tooLong);
    QCOMPARE(tooLong->status(), COMMUNICATION_ERROR_FRAME_TOO_LONG);
    QCOMPARE(tooLong->sendCount(), 0);
    QCOMPARE(next->status(), COMMUNICATION_OK);
    QCOMPARE(m_dsp->receivedFrames(), QVector<QByteArray> { linkFrame() });
}

void TestHidLink::staleInputNotTakenAsReply_data()
{
    QTest::addColumn<int>("pending");
    QTest::newRow("one") << 1;
    QTest::newRow("17") << 17;
    // As many as the kernel keeps for a HID device.
    QTest::newRow("64") << 64;
}

void TestHidLink::staleInputNotTakenAsReply()
{
    QFETCH(int, pending);
    QVERIFY(m_rig->connectTo(0));
    // Left over from jobs that had already timed out; each has the form of
    // an answer to the job below.
    const QByteArray late = expectedAck(statusReadFrame());
    for (int i = 0; i < pending; ++i)
        m_dsp->injectUnsolicitedReply(late);
    QCOMPARE(m_dsp->pendingInputReports(), pending);

    SystemRequest* job = makeJob(muteChannel3Frame());
    m_rig->send(job);
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    QCOMPARE(job->sendCount(), 1);
    QCOMPARE(rxBytes(job).toHex(), expectedAck(muteChannel3Frame()).toHex());
    QCOMPARE(m_dsp->pendingInputReports(), 0);
}

void TestHidLink::reportAfterReopenNotTakenByUnsentJob()
{
    m_dsp->setSilent(true);
    QVERIFY(m_rig->connectTo(0));
    SystemRequest* flushed = makeJob(statusReadFrame());
    m_rig->send(flushed);
    // qWaitFor polls finer than QTRY_*, so the window is still open below.
    QVERIFY(QTest::qWaitFor([this] { return m_dsp->receivedFrames().size() == 1; }, 2000));

    // Reopened while that frame's reply window still runs; a report that
    // turns up now answers nothing that has been sent.
    auto* info = new HidConnectionInfo;
    m_rig->manager->changeCommunicationInfo(QString(), info);
    QVERIFY(QTest::qWaitFor([this] { return m_rig->returned.size() == 1; }, 2000));
    QCOMPARE(flushed->status(), COMMUNICATION_ERROR_FLUSHED);
    m_dsp->setSilent(false);
    m_dsp->injectUnsolicitedReply(expectedAck(statusReadFrame()));
    SystemRequest* job = makeJob(muteChannel3Frame());
    m_rig->send(job);

    QTRY_COMPARE(m_rig->returned.size(), 2);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    QCOMPARE(job->sendCount(), 1);
    QCOMPARE(rxBytes(job).toHex(), expectedAck(muteChannel3Frame()).toHex());
}

void TestHidLink::claimedLength_data()
{
    QTest::addColumn<int>("claimed");
    QTest::addColumn<int>("status");

    QTest::newRow("whole report") << 254 << COMMUNICATION_OK;
    QTest::newRow("one past the report") << 255 << COMMUNICATION_ERROR_BAD_REPLY;
    QTest::newRow("record size") << 1025 << COMMUNICATION_ERROR_BAD_REPLY;
    QTest::newRow("above record size") << 2000 << COMMUNICATION_ERROR_BAD_REPLY;
}

void TestHidLink::claimedLength()
{
    QFETCH(int, claimed);
    QFETCH(int, status);

    m_dsp->setClaimedLength(claimed);
    QVERIFY(m_rig->connectTo(0));
    SystemRequest* job = makeJob(linkFrame());
    m_rig->send(job);
    QTRY_COMPARE(m_rig->returned.size(), 1);

    QCOMPARE(job->status(), status);
    QCOMPARE(job->sendCount(), 1);
    if (status == COMMUNICATION_OK) {
        const QByteArray ack = expectedAck(linkFrame());
        QCOMPARE(job->rxLen(), claimed);
        QCOMPARE(rxBytes(job).left(ack.size()).toHex(), ack.toHex());
    } else {
        QCOMPARE(job->rxLen(), 0);
    }
}

void TestHidLink::repliesPairedWithTheirJobs_data()
{
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<int>("answerOnSend");

    QTest::newRow("answers at once") << 0 << 1;
    // Longer than one reply window: every frame goes out two or three times
    // and is answered each time.
    QTest::newRow("answers after 250 ms") << 250 << 1;
    QTest::newRow("answers the second send") << 0 << 2;
}

void TestHidLink::repliesPairedWithTheirJobs()
{
    QFETCH(int, latencyMs);
    QFETCH(int, answerOnSend);

    m_dsp->setLatencyMs(latencyMs);
    m_dsp->setAnswerOnSend(answerOnSend);
    QVERIFY(m_rig->connectTo(0));

    struct Expected {
        QByteArray frame;
        QByteArray head; // reply bytes 0..1 of an acknowledge, or empty for data
        int module; // data reply byte 5
        int address; // data reply byte 6 (the simulated device fills it)
    };
    const QVector<Expected> jobs = {
        { linkFrame(), QByteArray::fromHex("EEBB"), -1, -1 },
        { QByteArray::fromHex("E0A20400B0000999"), {}, 0, 9 }, // firmware version
        { QByteArray::fromHex("E0A20500B000040094"), {}, 0, 0 }, // module 0
        { QByteArray::fromHex("E0A20500B000040599"), {}, 5, 0 }, // module 5
        { statusReadFrame(), {}, 0, 21 }, { muteChannel3Frame(), QByteArray::fromHex("EEBB"), -1, -1 },
        { QByteArray::fromHex("E0A20500B000040CA0"), {}, 12, 0 }, // module 12
    };
    QList<SystemRequest*> sent;
    for (const Expected& e : jobs) {
        sent.append(makeJob(e.frame));
        m_rig->send(sent.back());
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), jobs.size(), 20000);

    QCOMPARE(m_rig->returned, sent);
    for (int i = 0; i < jobs.size(); ++i) {
        const QByteArray rx = rxBytes(sent[i]);
        QCOMPARE(sent[i]->status(), COMMUNICATION_OK);
        if (!jobs[i].head.isEmpty()) {
            QCOMPARE(rx.left(2).toHex(), jobs[i].head.toHex());
        } else {
            QVERIFY2(rx.size() > 7 && rx.left(2) == QByteArray::fromHex("E0A2"), qPrintable(rx.toHex()));
            QCOMPARE(int(std::uint8_t(rx.at(5))), jobs[i].module);
            QCOMPARE(int(std::uint8_t(rx.at(6))), jobs[i].address);
        }
    }
}

void TestHidLink::unsolicitedReportInWindowDropped()
{
    m_dsp->setLatencyMs(80);
    QVERIFY(m_rig->connectTo(0));
    SystemRequest* job = makeJob(statusReadFrame());
    m_rig->send(job);
    // Turns up inside the job's reply window, before the real reply.
    m_dsp->injectUnsolicitedReply(platform::simframe::buildFrame(0xB0, 7, 0, QByteArray(238, '\0')), 45);
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    QCOMPARE(job->sendCount(), 1);
    const QByteArray rx = rxBytes(job);
    QCOMPARE(int(std::uint8_t(rx.at(5))), 0);
    QCOMPARE(int(std::uint8_t(rx.at(6))), 21);
}

void TestHidLink::connectionInfoOfAnotherLinkRefused()
{
    QVERIFY(m_rig->connectTo(0));
    QCOMPARE(m_rig->manager->connectState(), 1);
    m_rig->manager->changeCommunicationInfo(QString(), new TcpConnectionInfo(QStringLiteral("127.0.0.1"), 9));
    QTRY_COMPARE(m_rig->manager->connectState(), 4);
    QVERIFY(!m_rig->manager->isConnected());
    QVERIFY(m_rig->connectTo(0));
    QTRY_COMPARE(m_rig->manager->connectState(), 1);
    m_rig->manager->changeCommunicationInfo(QString(), nullptr);
    QTRY_COMPARE(m_rig->manager->connectState(), 4);
}

void TestHidLink::replyTakenOnArrival_data()
{
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<QString>("order");

    // Each job: the stale-input drain, its write, then its reply window.
    QTest::newRow("reply there at once") << 0 << "^- W0 r - W1 r$";
    // One look finds nothing; the next is made when the reply has arrived.
    QTest::newRow("reply after 30 ms") << 30 << "^- W0 (- )?r - W1 (- )?r$";
}

void TestHidLink::replyTakenOnArrival()
{
    QFETCH(int, latencyMs);
    QFETCH(QString, order);

    auto dsp = std::make_shared<RecordingDsp>(QVector<QByteArray> { linkFrame(), muteChannel3Frame() });
    dsp->setLatencyMs(latencyMs);
    rigAround(dsp);
    QVERIFY(m_rig->connectTo(0));

    SystemRequest* first = makeJob(linkFrame());
    SystemRequest* second = makeJob(muteChannel3Frame());
    m_rig->send(first);
    m_rig->send(second);
    QTRY_COMPARE(m_rig->returned.size(), 2);

    QCOMPARE(m_rig->returned, (QList<SystemRequest*> { first, second }));
    QCOMPARE(first->status(), COMMUNICATION_OK);
    QCOMPARE(second->status(), COMMUNICATION_OK);
    QVERIFY2(QRegularExpression(order).match(dsp->log()).hasMatch(), qPrintable(dsp->log()));
}

void TestHidLink::silentDeviceOneWindowPerWrite()
{
    auto dsp = std::make_shared<RecordingDsp>(QVector<QByteArray> { statusReadFrame() });
    dsp->setSilent(true);
    rigAround(dsp);
    QVERIFY(m_rig->connectTo(0));

    SystemRequest* job = makeJob(statusReadFrame());
    m_rig->send(job);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 1, 5000);

    QCOMPARE(job->status(), COMMUNICATION_ERROR_TIMEOUT);
    QCOMPARE(job->sendCount(), 4);
    // The drain before the first write looks once; each window then waits
    // for a report that never comes, without asking for one.
    QCOMPARE(dsp->log(), QStringLiteral("- W0 W0 W0 W0"));
}

void TestHidLink::idleLoopsSleepUntilAJobComes_data()
{
    QTest::addColumn<bool>("linkOpen");
    QTest::newRow("link open") << true;
    QTest::newRow("link closed") << false;
}

void TestHidLink::idleLoopsSleepUntilAJobComes()
{
    QFETCH(bool, linkOpen);

    auto dsp = std::make_shared<RecordingDsp>(QVector<QByteArray> { linkFrame() });
    rigAround(dsp);
    if (linkOpen)
        QVERIFY(m_rig->connectTo(0));
    QTRY_VERIFY(loopThreadsAsleep());

    const int before = loopThreadSwitches();
    QVERIFY(before >= 0);
    // What is counted is wake-ups within a stretch of time, so this one
    // waits on the clock.
    QTest::qWait(300);
    // A loop that polled would have woken dozens of times.
    QVERIFY2(loopThreadSwitches() - before <= 2, qPrintable(QString::number(loopThreadSwitches() - before)));

    if (!linkOpen)
        QVERIFY(m_rig->connectTo(0));
    SystemRequest* job = makeJob(linkFrame());
    m_rig->send(job);
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    QCOMPARE(dsp->log(), QStringLiteral("- W0 r"));
}

void TestHidLink::shutdownEndsTheWaitsAtOnce_data()
{
    QTest::addColumn<bool>("linkOpen");
    QTest::addColumn<bool>("inWindow");
    QTest::newRow("idle, link open") << true << false;
    QTest::newRow("idle, link closed") << false << false;
    QTest::newRow("silent device, reply window running") << true << true;
}

void TestHidLink::shutdownEndsTheWaitsAtOnce()
{
    QFETCH(bool, linkOpen);
    QFETCH(bool, inWindow);

    auto dsp = std::make_shared<RecordingDsp>(QVector<QByteArray> { statusReadFrame() });
    dsp->setSilent(true);
    rigAround(dsp);
    if (linkOpen)
        QVERIFY(m_rig->connectTo(0));
    if (inWindow) {
        // A long reply window, so that its end is well after the shutdown.
        SystemRequest* job = makeJob(statusReadFrame());
        job->setLongReplyWindow(true);
        m_rig->send(job);
        QVERIFY(QTest::qWaitFor([&] { return dsp->writes() == 1; }, 2000));
    } else {
        QTRY_VERIFY(loopThreadsAsleep());
    }

    m_rig->shutDown();
    const std::int64_t joinedAtMs = platform::SimulatedHidInterface::nowMs();
    // Joined before the running window ended, and with nothing written
    // after the first frame.
    if (inWindow)
        QVERIFY2(joinedAtMs < dsp->lastWriteAtMs() + kLongReplyWindowMs,
            qPrintable(QString::number(joinedAtMs - dsp->lastWriteAtMs())));
    QCOMPARE(dsp->writes(), inWindow ? 1 : 0);
    QCOMPARE(m_backend->openHandleCount(), 0);
}

void TestHidLink::callsDuringAPauseReturnAtOnce_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("queue a job") << "queue";
    QTest::newRow("reopen, flushing the queue") << "reopen";
    QTest::newRow("unplug") << "unplug";
    QTest::newRow("close") << "close";
}

// A job's pause is waited out without the link's lock: a job queued, a
// reopen, an unplug or a close during it is handled at once, and a pause
// nothing cuts short still separates the two writes on the wire.
void TestHidLink::callsDuringAPauseReturnAtOnce()
{
    QFETCH(QString, call);
    m_rig.reset();
    m_backend = std::make_shared<SimulatedHidBackend>(
        std::dynamic_pointer_cast<platform::SimulatedDeviceChangeSource>(platform::deviceChangeSource()));
    m_dsp = std::make_shared<SimulatedDsp>();
    m_backend->addInterface(m_dsp);
    m_rig = std::make_unique<TransportRig>(m_backend);
    QVERIFY(m_rig->connectTo(0));
    QSignalSpy closed(m_rig->manager, &CommunicationManager::evt_linkClosed);

    // The close lands half a second after it is asked for: its pause is longer.
    const int pauseMs = call == "close" ? 1200 : 200;
    SystemRequest* before = makeJob(muteChannel3Frame());
    SystemRequest* paused = makeJob(linkFrame());
    paused->setDelayMs(pauseMs);
    m_rig->send(before);
    m_rig->send(paused);
    QTRY_COMPARE(m_rig->returned.size(), 1);

    // Run in the transport thread, timed from here: the hop is in the figure.
    CommunicationWorker* worker = m_rig->manager->executor()->worker();
    const auto inTransport = [worker](const std::function<void()>& f) {
        QMetaObject::invokeMethod(worker, f, Qt::BlockingQueuedConnection);
    };
    SystemRequest* queued = makeJob(statusReadFrame());
    QElapsedTimer clock;
    clock.start();
    if (call == "queue") {
        inTransport([worker, queued] { worker->on_sendPacket(queued); });
    } else if (call == "reopen") {
        freeJob(queued);
        inTransport([worker] { worker->on_changeCommunicationInfo(new HidConnectionInfo); });
    } else if (call == "unplug") {
        freeJob(queued);
        m_backend->unplug(m_dsp);
        // Handled after the removal that is already posted to it.
        inTransport([] {});
    } else {
        freeJob(queued);
        inTransport([worker] { worker->on_closeCommunication(); });
        QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), 5000);
    }
    const qint64 tookMs = clock.elapsed() - (call == "close" ? 500 : 0);
    // Well under the pause: a call that waited for it would take all of it.
    QVERIFY2(tookMs < pauseMs / 2, qPrintable(QString::number(tookMs)));

    const QVector<QByteArray> frames = m_dsp->receivedFrames();
    if (call == "queue") {
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->returned.size(), 3, 5000);
        QCOMPARE(paused->status(), COMMUNICATION_OK);
        QCOMPARE(queued->status(), COMMUNICATION_OK);
        QCOMPARE(m_dsp->receivedFrames(),
            (QVector<QByteArray> { muteChannel3Frame(), linkFrame(), statusReadFrame() }));
        const QVector<qint64> at = m_dsp->receivedFrameTimesUs();
        // The link counts its pause in whole milliseconds.
        QVERIFY2(at[1] - at[0] >= qint64(pauseMs - 2) * 1000, qPrintable(QString::number(at[1] - at[0])));
    } else {
        QTRY_COMPARE(m_rig->returned.size(), 2);
        QCOMPARE(paused->status(), COMMUNICATION_ERROR_FLUSHED);
        QCOMPARE(paused->sendCount(), 0);
        QCOMPARE(frames, QVector<QByteArray> { muteChannel3Frame() });
    }
}

// Holds the transport thread in a call of its own, posted behind whatever is
// posted to it already, until released. The call keeps its state alive
// for as long as it runs.
class TransportThreadHold
{
public:
    explicit TransportThreadHold(CommunicationWorker* worker)
    {
        QMetaObject::invokeMethod(worker, [state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->held = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
        });
    }
    ~TransportThreadHold()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    void waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->changed.wait(lock, [this] { return m_state->held; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A job needs no turn of the transport thread to reach the device: one sent
// while that thread is busy (a slow scan, say) goes out and is answered.
void TestHidLink::jobsGoOutWhileTheTransportThreadIsBusy()
{
    QVERIFY(m_rig->connectTo(0));
    TransportThreadHold hold(m_rig->manager->executor()->worker());
    hold.waitUntilHeld();
    SystemRequest* job = makeJob(muteChannel3Frame());
    m_rig->send(job);
    QTRY_COMPARE(m_rig->returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    QCOMPARE(m_dsp->receivedFrames(), QVector<QByteArray> { muteChannel3Frame() });
}

void TestHidLink::jobKeepsItsPlaceBehindLinkControl_data()
{
    QTest::addColumn<bool>("behindAJob");
    QTest::newRow("behind a reopen") << false;
    QTest::newRow("behind a job waiting for the transport") << true;
}

// Link control and jobs from one thread keep their order even where a job
// could skip the transport thread: a job sent behind a reopen that has not
// run yet goes on the new link (it is not flushed with the old one's jobs),
// and one sent behind a job still waiting for the transport thread goes
// after it, though the reopen before both has run.
void TestHidLink::jobKeepsItsPlaceBehindLinkControl()
{
    QFETCH(bool, behindAJob);
    QVERIFY(m_rig->connectTo(0));
    CommunicationWorker* worker = m_rig->manager->executor()->worker();
    auto hold = std::make_unique<TransportThreadHold>(worker);
    hold->waitUntilHeld();
    m_rig->manager->changeCommunicationInfo(QString(), new HidConnectionInfo);
    SystemRequest* first = nullptr;
    if (behindAJob) {
        auto next = std::make_unique<TransportThreadHold>(worker);
        m_rig->send(first = makeJob(linkFrame()));
        // The reopen runs; the job waits behind the next hold.
        hold = std::move(next);
        hold->waitUntilHeld();
    }
    SystemRequest* job = makeJob(muteChannel3Frame());
    m_rig->send(job);
    hold.reset();
    QTRY_COMPARE(m_rig->returned.size(), first ? 2 : 1);
    QCOMPARE(m_rig->returned.back(), job);
    QCOMPARE(job->status(), COMMUNICATION_OK);
    const QVector<QByteArray> sent = first ? QVector<QByteArray> { linkFrame(), muteChannel3Frame() }
                                           : QVector<QByteArray> { muteChannel3Frame() };
    QCOMPARE(m_dsp->receivedFrames(), sent);
}

QTEST_GUILESS_MAIN(TestHidLink)
#include "test_hid_link.moc"
