/*
 * Checks what happens to jobs, worker threads and device handles when a transport is shut down or
 * its type is changed while in use. A TransportRig joins a manager to a simulated HID device; the
 * tests send jobs through it and then look at the device's received frames, the returned jobs and
 * the open handle count. Worker lifetime is watched through QPointer, which turns null on
 * destruction.
 */
#include "communication/CommunicationExecutor.h"
#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "communication/CommunicationWorker.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "support_transport.h"

#include <QPointer>
#include <QThread>
#include <QtTest>
#include <chrono>
#include <memory>

using platform::SimulatedHidBackend;

namespace
{
// The link's reply window for a job marked to wait long.
constexpr qint64 kLongReplyWindowUs = 600000;
} // namespace

class TestTransportLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void shutdownFreesJobsAndJoinsLoops_data();
    void shutdownFreesJobsAndJoinsLoops();
    void typeSelection_data();
    void typeSelection();
    void typeSelectedTwiceEndsFirstWorkerFirst();
};

void TestTransportLifecycle::shutdownFreesJobsAndJoinsLoops_data()
{
    QTest::addColumn<bool>("linkOpen");
    QTest::newRow("link closed, jobs waiting") << false;
    QTest::newRow("silent device, job in its reply window") << true;
}

// Sends three jobs to a device that does not answer, shuts down, and checks that no job came back.
// In the closed row the jobs have no link to go out on; in the open row the first is out and
// awaiting its reply.
void TestTransportLifecycle::shutdownFreesJobsAndJoinsLoops()
{
    QFETCH(bool, linkOpen);

    auto backend = SimulatedHidBackend::withOneDsp();
    backend->dsp(0)->setSilent(true);
    TransportRig rig(backend);
    if (linkOpen)
        QVERIFY(rig.connectTo(0));
    // Long reply windows, so that the first job's is still running when the
    // shutdown has joined the loops.
    for (int i = 0; i < 3; ++i) {
        SystemRequest* job = makeJob(linkFrame());
        job->setLongReplyWindow(true);
        rig.send(job);
    }
    QVERIFY(rig.settle());
    // Without this wait the shutdown could come before the first frame is out, and the count of
    // one below would fail.
    if (linkOpen)
        QTRY_VERIFY(backend->dsp(0)->receivedFrames().size() >= 1);

    // The queued jobs are freed with the worker (the leak checker sees the rest).
    rig.shutDown();
    if (linkOpen) {
        // Taken right after shutDown() returns, on the steady clock in microseconds, to be
        // comparable with the device's frame times.
        const qint64 joinedAtUs = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
        const QVector<qint64> at = backend->dsp(0)->receivedFrameTimesUs();
        // One frame for three jobs: the other two were still held behind the unanswered one.
        QCOMPARE(at.size(), 1);
        // A frame received at 5000000 needs the shutdown back before 5600000, so it cannot have
        // sat out the reply window. On failure the message gives the elapsed microseconds.
        QVERIFY2(joinedAtUs < at.front() + kLongReplyWindowUs,
            qPrintable(QString::number(joinedAtUs - at.front())));
    }
    QVERIFY(rig.returned.isEmpty());
    QCOMPARE(backend->openHandleCount(), 0);
}

void TestTransportLifecycle::typeSelection_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("workerClass");

    QTest::newRow("USB HID") << kCommunicationTypeHid << "CommunicationWHidWorker";
    QTest::newRow("serial wins the shared type") << kCommunicationTypeSerial << "CommunicationComWorker";
    QTest::newRow("TCP") << kCommunicationTypeTcp << "CommunicationTcpWorker";
    QTest::newRow("no factory keeps the worker") << 3 << "CommunicationWHidWorker";
}

void TestTransportLifecycle::typeSelection()
{
    QFETCH(int, type);
    QFETCH(QString, workerClass);

    TransportRig rig(SimulatedHidBackend::withOneDsp());
    QPointer<CommunicationWorker> first = rig.manager->executor()->worker();
    rig.manager->setCommunicationType(type);

    QCOMPARE(rig.manager->communicationType(), type);
    CommunicationWorker* worker = rig.manager->executor()->worker();
    QVERIFY(worker);
    QCOMPARE(QString::fromLatin1(worker->metaObject()->className()), workerClass);
    // The USB HID row ends with the same class name it began with, so only this null pointer shows
    // that the worker was replaced.
    QCOMPARE(first.isNull(), type != 3);
    QVERIFY(worker->thread() != QThread::currentThread());
    QVERIFY(worker->thread()->isRunning());
    QCOMPARE(rig.manager->connectState(), 0);
    QVERIFY(!rig.manager->isConnected());

    // Whatever the worker, a job given to it is freed with it.
    rig.send(makeJob(linkFrame()));
}

void TestTransportLifecycle::typeSelectedTwiceEndsFirstWorkerFirst()
{
    TransportRig rig(SimulatedHidBackend::withOneDsp());
    QVERIFY(rig.connectTo(0));
    CommunicationExecutor* executor = rig.manager->executor();
    QPointer<CommunicationWorker> first = executor->worker();
    // Fetched now because the worker is gone by the time its thread is examined.
    QThread* firstThread = first->thread();
    bool endedInOrder = false;
    // The lambda runs during the worker's destruction, so it records the state at that moment: the
    // executor has already let go of the worker and the thread has ended. If the signal never
    // fires, the flag stays false.
    connect(first.data(), &QObject::destroyed,
        [&] { endedInOrder = !executor->worker() && firstThread->isFinished(); });

    // Selecting the type already in use still replaces the worker.
    rig.manager->setCommunicationType(kCommunicationTypeHid);
    QVERIFY(first.isNull());
    QVERIFY(endedInOrder);
    QCOMPARE(rig.backend->openHandleCount(), 0);

    CommunicationWorker* second = executor->worker();
    QVERIFY(second);
    QVERIFY(second->thread()->isRunning());
    QCOMPARE(rig.manager->connectState(), 0);

    // The second worker's loops run: it links and answers.
    QVERIFY(rig.connectTo(0));
    SystemRequest* job = makeJob(linkFrame());
    rig.send(job);
    QTRY_COMPARE(rig.returned.size(), 1);
    QCOMPARE(job->status(), COMMUNICATION_OK);
}

QTEST_GUILESS_MAIN(TestTransportLifecycle)
#include "test_transport_lifecycle.moc"
