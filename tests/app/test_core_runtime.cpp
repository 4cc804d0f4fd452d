#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/SystemData.h"
#include "platform/SimulatedDsp.h"
#include "platform/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"

#include <QFile>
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
        QVERIFY(m_watch->waitFor(kRead, 0, ATTR_STATUS, from, 3 * kQuietBeatMs));
        QTest::qWait(60);
    }

    bool heartbeatStopped(int beatMs)
    {
        QTest::qWait(4 * beatMs); // let jobs already queued run out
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

    void disconnectDuringHandshakeNeverLinks()
    {
        auto dsp = std::make_shared<SimulatedDsp>();
        dsp->setLatencyMs(60);
        startCore(dsp);
        m_harness->connectDevice(0);
        QVERIFY(m_watch->waitFor(kWrite, 0, TQ815_System_Connect_Status, 0, 3000));
        m_harness->disconnectDevice();
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_DISCONNECTED, -1, 3000));
        QTest::qWait(3 * kLinkBeatMs);
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS, 1), 0);
        QCOMPARE(m_watch->framesFor(kRead, 0, kConfigAddress).size(), 0);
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
        QTest::qWait(400); // past a hold window, so a second read would show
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
        QTest::qWait(100);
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
        const qint64 start = m_harness->nowMs();
        for (int i = 1; i <= 5; ++i) {
            m_harness->writeFloat(kGainCh1, -float(i));
            QTest::qWait(10);
        }
        QVERIFY(QTest::qWaitFor([&] { return m_watch->framesFor(kWrite, 1, 3).size() == 2; }, 1000));
        QTest::qWait(250);
        const auto gains = m_watch->framesFor(kWrite, 1, 3);
        QCOMPARE(gains.size(), 2);
        QCOMPARE(framePayloadFloat(gains[0].bytes), -1.0f);
        QCOMPARE(framePayloadFloat(gains[1].bytes), -5.0f);
        QVERIFY2(gains[0].atMs - start < 150, "first value goes at once");
        const qint64 gap = gains[1].atMs - gains[0].atMs;
        QVERIFY2(gap >= 150 && gap < 1000, qPrintable(QString::number(gap)));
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
        m_harness->writeFloat(kGainCh1, -1.0f);
        QTest::qWait(40);
        m_harness->writeFloat(kGainCh1, -2.0f); // held
        QTest::qWait(10);
        const qint64 nextAt = m_harness->nowMs();
        m_harness->writeByte(nextAttr, nextKind, std::uint8_t(nextValue));
        const int nextModule = nextAttr == kMuteCh1 ? 1 : 0;
        QVERIFY(m_watch->waitFor(kWrite, nextModule, nextAddress, 0, 1000));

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
        QVERIFY2(frames[nextIndex].atMs - nextAt < 150, "neither waits for the hold window");
    }

    void shutdownWhileLinkedSendsNothingMore()
    {
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs);
        linkUp();
        syncToBeat();
        m_harness->writeFloat(kGainCh1, -1.0f);
        QVERIFY(m_watch->waitFor(kWrite, 1, 3, 0, 500));
        QTest::qWait(40);
        m_harness->writeFloat(kGainCh1, -2.0f); // held for 200 ms
        QTest::qWait(20);

        m_core->device()->stopThread();
        const int framesAtStop = m_watch->count();
        stopCore();
        QTest::qWait(300);
        QCOMPARE(m_dsp->receivedFrames().size(), framesAtStop);
        QCOMPARE(m_backend->openHandleCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(threadCount(), m_threadsBefore, 2000);
    }
};

QTEST_GUILESS_MAIN(TestCoreRuntime)
#include "test_core_runtime.moc"
