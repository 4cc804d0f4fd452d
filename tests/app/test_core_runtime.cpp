#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/SystemData.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/PostedEvents.h"

#include <QFile>
#include <QThread>
#include <QtTest>
#include <cstring>
#include <memory>

using platform::SimulatedDsp;
using platform::SimulatedHidBackend;

namespace
{

const int kGainCh1 = channelAttrId(1, ATTR_CH_GAIN); // module 1, address 3
const int kMuteCh1 = channelAttrId(1, ATTR_CH_MUTE); // module 1, address 1
const int kConfigAddress = attributeTable()[ATTR_DEVICE_CONFIG].address; // module 0

// (command, module, address, first payload byte) of a frame, as a short key.
QString frameKey(const QByteArray& f)
{
    const auto b = [&](int i) { return i < f.size() ? static_cast<unsigned char>(f[i]) : 0; };
    const int len = b(2) | (b(3) << 8);
    QString key = QString::asprintf("%02X %d %d", b(4), b(5), b(6));
    if (len > 4)
        key += QString::asprintf(" %02X", b(7));
    return key;
}

} // namespace

class TestCoreRuntime : public QObject, private CoreFixture
{
    Q_OBJECT

private:
    void startCore(
        std::shared_ptr<SimulatedDsp> dsp = std::make_shared<SimulatedDsp>(), int beatMs = kLinkBeatMs)
    {
        CoreFixture::startCore(std::move(dsp), beatMs, kDefaultHoldMs);
    }

    void linkUp()
    {
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE));
        QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() == 13; }, 3000));
    }

    // Right after a status read has been answered a quiet heartbeat leaves
    // most of a period free for a timeline.
    void syncToBeat()
    {
        const int from = m_watch->count();
        const int replies = m_harness->updates(ATTR_STATUS).size();
        QVERIFY(m_watch->waitFor(kRead, 0, ATTR_STATUS, from, 3 * kQuietBeatMs));
        QVERIFY(waitForEvents([&] { return m_harness->updates(ATTR_STATUS).size() > replies; }, 3000));
    }

    // A heartbeat that has stopped leaves no event to wait on: the frames
    // are counted across beats once the jobs already queued have run out.
    bool heartbeatStopped(int beatMs)
    {
        QTest::qWait(4 * beatMs);
        const int settled = m_watch->count();
        QTest::qWait(3 * beatMs);
        return m_watch->count() == settled;
    }

private slots:
    void initTestCase()
    {
        CoreRuntime::readConfiguration();
        CoreRuntime::prepareApplication();
    }

    void cleanup() { stopCore(); }

    // The handshake starts when the transport reports the link open, not
    // at the first beat, which here would come long after.
    void connectLinksBeforeTheFirstBeat()
    {
        startCore(std::make_shared<SimulatedDsp>(), 20000);
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1, 5000));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 5000));
        QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() == 13; }, 3000));

        QStringList sent;
        for (const auto& f : m_watch->frames())
            sent << frameKey(f.bytes);
        QCOMPARE(sent.value(0), QStringLiteral("B7 0 3 11"));
        QCOMPARE(sent.count(QStringLiteral("B7 0 3 11")), 1);
        QVERIFY2(!sent.contains(QStringLiteral("B0 0 21")), "no beat has come yet");
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS), 1);
    }

    // A device slower than the beat: the heartbeat waits for each status
    // reply before it asks again, so nothing piles up ahead of a user's write.
    void slowDeviceGetsOneStatusReadAtATime()
    {
        auto dsp = std::make_shared<SimulatedDsp>();
        startCore(dsp, 100);
        linkUp();
        dsp->setLatencyMs(250);
        // Several beats pass for each reply.
        QVERIFY(m_harness->waitForStatusReplies(4));
        const int from = m_watch->count();
        m_harness->writeFloat(kGainCh1, -3.0f);
        QVERIFY(m_watch->waitFor(kWrite, 1, 3, from, 10000));
        int statusFrames = 0;
        const QVector<FrameWatch::Frame> frames = m_watch->frames();
        for (int i = from; i < frames.size(); ++i) {
            const QString key = frameKey(frames[i].bytes);
            if (key.startsWith(QStringLiteral("B7 1 3")))
                break;
            if (key == QStringLiteral("B0 0 21"))
                ++statusFrames;
        }
        // The one read on its way, sent at most four times; a queue of reads
        // asked at every beat would put several times that ahead.
        QVERIFY2(statusFrames <= 4, qPrintable(QString::number(statusFrames)));
    }

    void connectLinksAndReadsWholeDevice()
    {
        startCore();
        linkUp();
        const int statusFrom = m_watch->count();
        QVERIFY(m_watch->waitFor(kRead, 0, ATTR_STATUS, statusFrom, 3000));
        QVERIFY(QTest::qWaitFor([&] { return !m_harness->updates(ATTR_STATUS).isEmpty(); }, 2000));

        QStringList sent;
        for (const auto& f : m_watch->frames())
            sent << frameKey(f.bytes);
        QStringList expected { "B7 0 3 11", "B0 0 9", "B0 0 240" };
        for (int m = 0; m <= 12; ++m)
            expected << QString::asprintf("B0 0 4 %02X", m);
        QCOMPARE(sent.mid(0, expected.size()).join(", "), expected.join(", "));
        QCOMPARE(sent.value(expected.size()), QStringLiteral("B0 0 21"));

        CoreHarness& h = *m_harness;
        QVERIFY(h.indexOfResult(SYSTEM_RESULT_LINK_STATUS, 1) < h.indexOfResult(SYSTEM_RESULT_TRANSFER_BUSY));
        QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        const auto config = h.updates(ATTR_DEVICE_CONFIG);
        QCOMPARE(config.size(), 1);
        QCOMPARE(config[0].value, kReplyRecord);
        QCOMPARE(config[0].record, m_dsp->state().configBlock());

        const auto modules = h.updates(ATTR_MODULE_INFO);
        for (int m = 0; m <= 12; ++m) {
            QCOMPARE(modules[m].value, kReplyRecord);
            QCOMPARE(modules[m].module, m);
            QCOMPARE(modules[m].record, m_dsp->state().moduleRecord(m));
        }
        // The busy notice ends before the last channel's record is shown.
        int doneAt = h.indexOfResult(SYSTEM_RESULT_TRANSFER_DONE);
        int ch12At = -1;
        const auto all = h.events();
        for (int i = 0; i < all.size(); ++i)
            if (!all[i].isResult && all[i].id == ATTR_MODULE_INFO && all[i].module == 12)
                ch12At = i;
        QVERIFY(doneAt >= 0 && doneAt < ch12At);
        QCOMPARE(h.updates(ATTR_STATUS).first().value, kReplyStatus);
    }

    void connectFailureEndsLink_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("linkStatus");
        QTest::newRow("no matching device") << 0 << 4;
        QTest::newRow("silent device") << 1 << 3;
        QTest::newRow("wrong firmware") << 2 << 5;
        QTest::newRow("version refused") << 3 << 5;
    }

    void connectFailureEndsLink()
    {
        QFETCH(int, fault);
        QFETCH(int, linkStatus);
        auto dsp = fault == 0 ? std::make_shared<SimulatedDsp>([] {
            auto info = SimulatedDsp::defaultInfo();
            info.productId = 0x4321;
            return info;
        }())
                              : std::make_shared<SimulatedDsp>();
        if (fault == 1)
            dsp->setSilent(true);
        if (fault == 2)
            dsp->setFirmwareVersion(QStringLiteral("X9.9-000000"));
        if (fault == 3)
            dsp->refuseAt(0, ATTR_FIRMWARE_VERSION);
        startCore(dsp);
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, linkStatus, 6000));
        QVERIFY(heartbeatStopped(kLinkBeatMs));
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_TRANSFER_BUSY), 0);
        if (fault == 0)
            QCOMPARE(m_watch->count(), 0);
        if (fault >= 2) {
            QCOMPARE(m_watch->framesFor(kRead, 0, ATTR_FIRMWARE_VERSION).size(), 1);
            QCOMPARE(m_backend->openHandleCount(), 0);
        }
    }

    void disconnectSendsUnlink()
    {
        startCore();
        linkUp();
        m_harness->disconnectDevice();
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_DISCONNECTED));
        const auto unlink = m_watch->framesFor(kWrite, 0, TQ815_System_Connect_Status);
        QVERIFY(!unlink.isEmpty());
        QCOMPARE(unlink.last().bytes, QByteArray::fromHex("E0A20500B70003AA44"));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->openHandleCount() == 0; }, 2000));
        QVERIFY(heartbeatStopped(kLinkBeatMs));
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_DISCONNECTED), 1);
    }

    void disconnectEndsUnanswered_data()
    {
        QTest::addColumn<bool>("slowDevice");
        QTest::newRow("unlink behind a slow device's queue") << true;
        QTest::newRow("unlink held up by a busy GUI thread") << false;
    }

    // An unlink not answered when the transport closes (still behind other
    // jobs) comes back flushed; a busy GUI thread holds up neither it nor
    // the close, which take one path. The disconnect ends for the window
    // either way, and the next connect links.
    void disconnectEndsUnanswered()
    {
        QFETCH(bool, slowDevice);
        auto dsp = std::make_shared<SimulatedDsp>();
        startCore(dsp);
        linkUp();
        if (slowDevice) {
            dsp->setLatencyMs(90);
            for (int c = 1; c <= 8; ++c)
                m_harness->writeByte(channelAttrId(c, ATTR_CH_MUTE), 2, 1);
        }
        m_harness->disconnectDevice();
        if (!slowDevice) {
            // This thread busy past the close delay once the request is on
            // its way: nothing of the disconnect passes through it.
            QCoreApplication::sendPostedEvents(m_core->device(), QEvent::MetaCall);
            QThread::msleep(700);
        }
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_DISCONNECTED, -1, 5000));
        QVERIFY(QTest::qWaitFor([&] { return m_backend->openHandleCount() == 0; }, 2000));
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS, 3), 0);

        dsp->setLatencyMs(0);
        m_harness->connectDevice(0);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_harness->countResults(SYSTEM_RESULT_LINK_STATUS, 1) == 2; }, 6000));
        QVERIFY(m_harness->settle());
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_DISCONNECTED), 1);
    }

    void disconnectDuringHandshakeNeverLinks()
    {
        auto dsp = std::make_shared<SimulatedDsp>();
        dsp->setLatencyMs(60);
        startCore(dsp);
        m_harness->connectDevice(0);
        QVERIFY(m_watch->waitFor(kWrite, 0, TQ815_System_Connect_Status, 0, 3000));
        m_harness->disconnectDevice();
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_DISCONNECTED, -1, 3000));
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS, 1), 0);
        // A new link comes after anything the cut handshake could still
        // bring: it is the one link, with the one read of the device.
        dsp->setLatencyMs(0);
        linkUp();
        QVERIFY(m_harness->settle());
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS, 1), 1);
        QCOMPARE(m_watch->framesFor(kRead, 0, kConfigAddress).size(), 1);
    }

    // Beats faster than the device answers: several link commands are
    // acknowledged before the version reply, yet only one version is read.
    void slowHandshakeReadsTheVersionOnce()
    {
        auto dsp = std::make_shared<SimulatedDsp>();
        dsp->setLatencyMs(40);
        startCore(dsp, 30);
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1, 6000));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 6000));
        // Every late acknowledge was handled before the read of the whole
        // device ended; a second version read would be on the wire before
        // the status reads asked after it.
        QVERIFY(m_harness->waitForStatusReplies(2));
        QVERIFY(m_watch->framesFor(kWrite, 0, TQ815_System_Connect_Status).size() >= 2);
        QCOMPARE(m_watch->framesFor(kRead, 0, ATTR_FIRMWARE_VERSION).size(), 1);
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        QCOMPARE(m_watch->framesFor(kRead, 0, kConfigAddress).size(), 1);
    }

    void reconnectRightAfterDisconnectLinks()
    {
        startCore();
        linkUp();
        m_harness->disconnectDevice();
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_DISCONNECTED));
        m_harness->connectDevice(0);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_harness->countResults(SYSTEM_RESULT_LINK_STATUS, 1) == 2; }, 6000));
        QVERIFY(
            QTest::qWaitFor([&] { return m_harness->countResults(SYSTEM_RESULT_TRANSFER_DONE) == 2; }, 3000));
        QCOMPARE(m_backend->openHandleCount(), 1);
    }

    void dragSendsFirstThenNewest()
    {
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs);
        linkUp();
        syncToBeat();
        m_harness->writeByte(kMuteCh1, 2, 1);
        for (int i = 1; i <= 5; ++i)
            m_harness->writeFloat(kGainCh1, -float(i));
        QVERIFY(QTest::qWaitFor([&] { return m_watch->framesFor(kWrite, 1, 3).size() == 2; }, 3000));
        // Another parameter's write sends anything still held before it.
        const int from = m_watch->count();
        m_harness->writeByte(kMuteCh1, 2, 0);
        QVERIFY(m_watch->waitFor(kWrite, 1, 1, from));
        const auto gains = m_watch->framesFor(kWrite, 1, 3);
        QCOMPARE(gains.size(), 2);
        // The first value was not held (a held value gives way to newer ones),
        // the newest went when the hold window ended, as the device saw it.
        QCOMPARE(framePayloadFloat(gains[0].bytes), -1.0f);
        QCOMPARE(framePayloadFloat(gains[1].bytes), -5.0f);
        const qint64 gapUs = gains[1].deviceAtUs - gains[0].deviceAtUs;
        QVERIFY2(gapUs >= 150000, qPrintable(QString::number(gapUs)));
    }

    void heldWriteGoesBeforeOtherRequests_data()
    {
        QTest::addColumn<int>("nextAttr");
        QTest::addColumn<int>("nextKind");
        QTest::addColumn<int>("nextValue");
        QTest::addColumn<int>("nextAddress");
        QTest::newRow("other parameter") << kMuteCh1 << 2 << 1 << 1;
        QTest::newRow("mode recall") << int(ATTR_MODE_SLOT) << 26 << 2 << 6;
    }

    void heldWriteGoesBeforeOtherRequests()
    {
        QFETCH(int, nextAttr);
        QFETCH(int, nextKind);
        QFETCH(int, nextValue);
        QFETCH(int, nextAddress);
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs);
        linkUp();
        syncToBeat();
        // Started before the first write's hold window, so it ends no later.
        QTimer windowEnd;
        windowEnd.setSingleShot(true);
        windowEnd.setTimerType(Qt::PreciseTimer);
        windowEnd.start(kDefaultHoldMs);
        m_harness->writeFloat(kGainCh1, -1.0f);
        QVERIFY(m_watch->waitFor(kWrite, 1, 3, 0, 1000));
        m_harness->writeFloat(kGainCh1, -2.0f); // held
        m_harness->writeByte(nextAttr, nextKind, std::uint8_t(nextValue));
        const int nextModule = nextAttr == kMuteCh1 ? 1 : 0;
        QVERIFY(m_watch->waitFor(kWrite, nextModule, nextAddress, 0, 1000));
        const bool beforeWindowEnd = windowEnd.isActive();

        int heldIndex = -1, nextIndex = -1;
        const auto frames = m_watch->frames();
        for (int i = 0; i < frames.size(); ++i) {
            const QString key = frameKey(frames[i].bytes);
            if (key.startsWith("B7 1 3") && framePayloadFloat(frames[i].bytes) == -2.0f)
                heldIndex = i;
            if (key.startsWith(QString::asprintf("B7 %d %d", nextModule, nextAddress)))
                nextIndex = i;
        }
        QVERIFY(heldIndex >= 0);
        QVERIFY2(heldIndex < nextIndex, "the held write lands first");
        QVERIFY2(beforeWindowEnd, "neither waits for the hold window");
    }

    void shutdownWhileLinkedSendsNothingMore()
    {
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs);
        linkUp();
        syncToBeat();
        m_harness->writeFloat(kGainCh1, -1.0f);
        QVERIFY(m_watch->waitFor(kWrite, 1, 3, 0, 500));
        m_harness->writeFloat(kGainCh1, -2.0f); // held for 200 ms
        // The write is on its way to the device thread, which the stop
        // below reaches only after it.
        QVERIFY(drainPostedEvents());

        m_core->device()->stopThread();
        const int framesAtStop = m_watch->count();
        stopCore();
        // With every thread the core started ended, nothing is left to write.
        // At most as many: a thread of an earlier test may still have been
        // ending when this one began.
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= m_threadsBefore, 2000);
        QCOMPARE(m_dsp->receivedFrames().size(), framesAtStop);
        QCOMPARE(m_backend->openHandleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreRuntime)
#include "test_core_runtime.moc"
