// What a user meets with a real device: unplugging it at awkward moments,
// transfers without a link, closing the program mid-transfer, quick clicks
// and a device that answers late. Core, transport and simulated device run
// as in the application.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/DeviceTiming.h"
#include "device/ModeFileLayout.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

using platform::SimulatedDsp;
using platform::SimulatedDspState;
using platform::SimulatedHidBackend;

namespace
{

constexpr int kSlowBeatMs = 600;
constexpr int kFastHoldMs = 5;

enum Transfer { Upload = 1, Import = 8, Export = 9 };

int moduleOf(int attrId)
{
    return attributeTable()[attrId].module;
}

int addressOf(int attrId)
{
    return attributeTable()[attrId].address;
}

} // namespace

class TestScenarios : public QObject, private CoreFixture
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    void startCore(std::shared_ptr<SimulatedDsp> dsp = std::make_shared<SimulatedDsp>(),
        int beatMs = kLinkBeatMs, int holdMs = kDefaultHoldMs)
    {
        CoreFixture::startCore(std::move(dsp), beatMs, holdMs);
    }

    void linkUp()
    {
        m_harness->connectDevice(0);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 1, 6000));
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 6000));
        QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() >= 13; }, 3000));
    }

    int countExact(int id, int value) const
    {
        int n = 0;
        for (const auto& e : m_harness->events())
            n += e.isResult && e.id == id && e.value == value;
        return n;
    }

    void systemFunc(int funcId, const QString& path)
    {
        emit m_harness->evt_systemFunc(makePathRequest(funcId, path), false);
    }

    QString writeTemp(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // Starts a transfer of the given kind; export writes to *path.
    QString startTransfer(int kind)
    {
        QString path;
        if (kind == Upload)
            path = writeTemp(QStringLiteral("mode.bin"), sampleModeFile());
        else if (kind == Import)
            path = writeTemp(QStringLiteral("in.arc"), sampleArchiveFile(7, 251));
        else
            path = m_dir.filePath(QStringLiteral("out.arc"));
        systemFunc(kind, path);
        return path;
    }

    int transferAttr(int kind) const
    {
        return kind == Upload ? int(ATTR_MODE_FILE) : int(ATTR_ARCHIVE_CHUNK);
    }

    int framesOf(int attrId, int command = kWrite)
    {
        return m_watch->framesFor(command, moduleOf(attrId), addressOf(attrId)).size();
    }

    // Output reports written on the link's handle settle: no beat any more.
    // Frames to an unplugged device never reach it, so they are counted at
    // the handle. A beat that has stopped leaves no event, so this counts
    // across beats on the clock.
    bool reportsSettle(int beatMs)
    {
        const platform::HidHandle handle = m_backend->handles().last();
        return QTest::qWaitFor(
            [&] {
                const int before = m_backend->handleStats(handle).outputReports;
                QTest::qWait(3 * beatMs);
                return m_backend->handleStats(handle).outputReports == before;
            },
            15000);
    }

    // Every hold window started so far has ended once a value held in a
    // window started now has reached the device: channel 5's gain goes out
    // twice, the second time held, and ends as it was.
    void waitPastHoldWindows()
    {
        const int attr = channelAttrId(5, ATTR_CH_GAIN);
        float was = 0;
        std::memcpy(&was, m_dsp->state().moduleRecord(5).constData() + kRecordGainOffset, sizeof was);
        const int from = m_watch->count();
        m_harness->writeFloat(attr, was - 1.0f);
        m_harness->writeFloat(attr, was);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto frames = m_watch->frames();
                for (int i = from; i < frames.size(); ++i) {
                    const QByteArray& f = frames[i].bytes;
                    if (uchar(f[4]) == kWrite && uchar(f[5]) == 5 && uchar(f[6]) == 3
                        && framePayloadFloat(f) == was)
                        return true;
                }
                return false;
            },
            5000));
    }

    // Every record the harness holds is what the device holds, in read order.
    void recordsMatchDevice(int firstEvent = 0)
    {
        QVector<CoreHarness::Event> modules;
        QVector<CoreHarness::Event> config;
        const auto all = m_harness->events();
        for (int i = firstEvent; i < all.size(); ++i) {
            if (!all[i].isResult && all[i].id == ATTR_MODULE_INFO)
                modules << all[i];
            if (!all[i].isResult && all[i].id == ATTR_DEVICE_CONFIG)
                config << all[i];
        }
        QCOMPARE(modules.size(), 13);
        QCOMPARE(config.size(), 1);
        QCOMPARE(config[0].record, m_dsp->state().configBlock());
        for (int m = 0; m <= 12; ++m) {
            QCOMPARE(modules[m].module, m);
            QCOMPARE(modules[m].record, m_dsp->state().moduleRecord(m));
        }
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
        stopCore();
        deviceTiming().coalesceMs = kDefaultHoldMs;
    }

    void unplugWhileLinkedEndsLinkAndReplugLinksAgain()
    {
        startCore();
        linkUp();
        const int threadsLinked = threadCount();
        m_backend->unplug(m_dsp);
        QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 3, 5000));
        QVERIFY(reportsSettle(kLinkBeatMs));
        QCOMPARE(m_harness->countResults(SYSTEM_RESULT_LINK_STATUS), 2);
        QCOMPARE(threadCount(), threadsLinked);

        m_harness->clear();
        m_backend->plug(m_dsp);
        linkUp();
        QCOMPARE(m_backend->openHandleCount(), 1);
        recordsMatchDevice();
        const int from = m_watch->count();
        QVERIFY2(m_watch->waitFor(kRead, 0, ATTR_STATUS, from, 3000), "the heartbeat runs again");
    }

    void unplugMidLinkStillEndsBusyNotice_data()
    {
        QTest::addColumn<bool>("duringReadAll");
        QTest::newRow("handshake") << false;
        QTest::newRow("read of the whole device") << true;
    }

    void unplugMidLinkStillEndsBusyNotice()
    {
        QFETCH(bool, duringReadAll);
        auto dsp = std::make_shared<SimulatedDsp>();
        dsp->setLatencyMs(duringReadAll ? 20 : 80);
        startCore(dsp);
        m_harness->connectDevice(0);
        if (duringReadAll)
            QVERIFY(QTest::qWaitFor([&] { return m_harness->updates(ATTR_MODULE_INFO).size() >= 10; }, 6000));
        else
            QVERIFY(m_watch->waitFor(kWrite, 0, TQ815_System_Connect_Status, 0, 3000));
        m_backend->unplug(m_dsp);

        CoreHarness& h = *m_harness;
        QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, 3, 15000));
        QVERIFY(reportsSettle(kLinkBeatMs));
        QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS, 3), 1);
        if (duringReadAll) {
            QCOMPARE(h.countResults(SYSTEM_RESULT_TRANSFER_BUSY), 1);
            QCOMPARE(h.countResults(SYSTEM_RESULT_TRANSFER_DONE), 1);
            QVERIFY(
                h.indexOfResult(SYSTEM_RESULT_TRANSFER_BUSY) < h.indexOfResult(SYSTEM_RESULT_TRANSFER_DONE));
        } else {
            QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
            QCOMPARE(h.countResults(SYSTEM_RESULT_TRANSFER_BUSY), 0);
            QCOMPARE(m_watch->framesFor(kRead, 0, ATTR_FIRMWARE_VERSION).size(), 0);
        }
    }

    // A transfer asked for while no link is up must say so at once, and must
    // not wait in the transport to go out, or fail, on some later link.
    void transferWithoutLinkEndsAtOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byDisconnect"); // else the device fell silent
        QTest::newRow("load, after disconnect") << int(Upload) << true;
        QTest::newRow("import, link lost") << int(Import) << false;
        QTest::newRow("export, after disconnect") << int(Export) << true;
    }

    void transferWithoutLinkEndsAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(bool, byDisconnect);
        startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kFastHoldMs);
        linkUp();
        if (byDisconnect) {
            m_harness->disconnectDevice();
            QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_DISCONNECTED));
            QVERIFY(QTest::qWaitFor([&] { return m_backend->openHandleCount() == 0; }, 2000));
        } else {
            m_dsp->setSilent(true);
            QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, 3, 5000));
            // The reads still queued give up; they end in the transport
            // without a word up, so this waits on the clock.
            QTest::qWait(3 * kLinkBeatMs);
            m_dsp->setSilent(false);
        }
        const QString exportPath = startTransfer(kind);
        CoreHarness& h = *m_harness;
        if (kind == Upload) {
            // The file is still shown; only the upload cannot run.
            QVERIFY(QTest::qWaitFor([&] { return h.countResults(SYSTEM_RESULT_MODE_BLOCK) == 12; }, 2000));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return countExact(kind, -2) == 1; }, 2000));
            QCOMPARE(h.countResults(kind), 1);
        }

        const int configReads = m_watch->framesFor(kRead, 0, addressOf(ATTR_DEVICE_CONFIG)).size();
        h.clear();
        linkUp();
        // A transfer that resumed would be on the wire before the status
        // reads asked after the link.
        QVERIFY(h.waitForStatusReplies(2));
        QCOMPARE(framesOf(ATTR_MODE_FILE), 0);
        QCOMPARE(framesOf(ATTR_ARCHIVE_CHUNK) + framesOf(ATTR_ARCHIVE_CHUNK, kRead), 0);
        QCOMPARE(framesOf(ATTR_MASTER_MUTE), 0);
        QCOMPARE(m_watch->framesFor(kRead, 0, addressOf(ATTR_DEVICE_CONFIG)).size(), configReads + 1);
        QCOMPARE(h.countResults(kind), 0);
        QCOMPARE(h.countResults(SYSTEM_RESULT_TRANSFER_DONE), 1);
        recordsMatchDevice();
        if (kind == Export)
            QVERIFY(!QFile::exists(exportPath));
    }

    void transferCutByDeviceLoss_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("unplug"); // else the device falls silent
        QTest::newRow("export, unplugged") << int(Export) << true;
        QTest::newRow("import, device falls silent") << int(Import) << false;
    }

    void transferCutByDeviceLoss()
    {
        QFETCH(int, kind);
        QFETCH(bool, unplug);
        startCore(std::make_shared<SimulatedDsp>(), kLinkBeatMs, kFastHoldMs);
        linkUp();
        const QString path = startTransfer(kind);
        QVERIFY(QTest::qWaitFor(
            [&] { return framesOf(transferAttr(kind), kind == Export ? kRead : kWrite) >= 6; }, 5000));
        if (unplug)
            m_backend->unplug(m_dsp);
        else
            m_dsp->setSilent(true);

        CoreHarness& h = *m_harness;
        if (kind != Upload) {
            QVERIFY(QTest::qWaitFor([&] { return countExact(kind, -2) == 1; }, 5000));
            QCOMPARE(countExact(kind, -1), 0);
            QCOMPARE(countExact(kind, -2), 1);
            if (kind == Export)
                QVERIFY(!QFile::exists(path));
        }
        if (kind == Import && !unplug) {
            // The mute goes off again, even though the device may not hear it.
            QVERIFY(QTest::qWaitFor([&] { return framesOf(ATTR_MASTER_MUTE) == 2; }, 3000));
            const auto mute
                = m_watch->framesFor(kWrite, moduleOf(ATTR_MASTER_MUTE), addressOf(ATTR_MASTER_MUTE));
            QCOMPARE(int(mute.last().bytes.at(7)), 0);
        }

        // The device comes back: the transfer does not resume, the link does.
        // The job on the wire gives up in the transport, which says nothing
        // of it: wait past its reply windows.
        QTest::qWait(600);
        if (unplug)
            m_backend->plug(m_dsp);
        else
            m_dsp->setSilent(false);
        const int transferFrames = framesOf(transferAttr(kind), kind == Export ? kRead : kWrite);
        h.clear();
        linkUp();
        QVERIFY(h.waitForStatusReplies(2));
        QCOMPARE(framesOf(transferAttr(kind), kind == Export ? kRead : kWrite), transferFrames);
        QCOMPARE(h.countResults(kind), 0);
        recordsMatchDevice();
    }

    void shutdownMidTransferOrHandshake_data()
    {
        QTest::addColumn<int>("kind"); // 0: handshake
        QTest::newRow("handshake") << 0;
        QTest::newRow("upload") << int(Upload);
        QTest::newRow("import") << int(Import);
        QTest::newRow("export") << int(Export);
    }

    void shutdownMidTransferOrHandshake()
    {
        QFETCH(int, kind);
        auto dsp = std::make_shared<SimulatedDsp>();
        if (kind == 0)
            dsp->setLatencyMs(60);
        startCore(dsp, kind == 0 ? 30 : kQuietBeatMs, kFastHoldMs);
        if (kind == 0) {
            m_harness->connectDevice(0);
            QVERIFY(m_watch->waitFor(kWrite, 0, TQ815_System_Connect_Status, 0, 3000));
        } else {
            linkUp();
            startTransfer(kind);
            QVERIFY(QTest::qWaitFor(
                [&] { return framesOf(transferAttr(kind), kind == Export ? kRead : kWrite) >= 3; }, 5000));
        }
        stopCore();
        QCOMPARE(m_backend->openHandleCount(), 0);
        // With every thread the core started ended, nothing is left to write.
        // At most as many: a thread of an earlier test may still have been
        // ending when this one began.
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= m_threadsBefore, 2000);
    }

    void quickConnectDisconnectConnect_data()
    {
        QTest::addColumn<int>("firstGapMs");
        QTest::addColumn<int>("secondGapMs");
        QTest::newRow("before the first beat") << 150 << 100;
        QTest::newRow("within the close delay") << 450 << 400;
    }

    void quickConnectDisconnectConnect()
    {
        QFETCH(int, firstGapMs);
        QFETCH(int, secondGapMs);
        startCore();
        CoreHarness& h = *m_harness;
        // The gaps place the disconnect and the second connect against the
        // first beat and the close delay: on the clock, by design.
        h.connectDevice(0);
        QTest::qWait(firstGapMs);
        h.disconnectDevice();
        QTest::qWait(secondGapMs);
        const qint64 lastConnectAt = h.nowMs();
        h.connectDevice(0);

        const auto linkedAfter = [&] {
            for (const auto& e : h.events())
                if (e.isResult && e.id == SYSTEM_RESULT_LINK_STATUS && e.value == 1
                    && e.atMs >= lastConnectAt)
                    return true;
            return false;
        };
        QVERIFY(QTest::qWaitFor(linkedAfter, 6000));
        QVERIFY(QTest::qWaitFor([&] { return h.updates(ATTR_MODULE_INFO).size() >= 13; }, 4000));
        const int from = m_watch->count();
        QVERIFY2(m_watch->waitFor(kRead, 0, ATTR_STATUS, from, 3000), "the heartbeat keeps the link");
        QVERIFY(h.waitForStatusReplies(2));
        QVERIFY(h.settle());
        for (int bad : { 3, 4, 5 })
            QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS, bad), 0);
        QCOMPARE(m_backend->openHandleCount(), 1);
        QVERIFY(m_dsp->state().isLinked());
        QCOMPARE(h.countResults(SYSTEM_RESULT_TRANSFER_DONE), h.countResults(SYSTEM_RESULT_TRANSFER_BUSY));
    }

    // Several controls dragged at once, then a mode recall and a read-all:
    // each parameter's last value reaches the device before the recall, and
    // what the read-all brings back is what the device holds.
    void writeStormBeforeRecallAndReadAll()
    {
        startCore(std::make_shared<SimulatedDsp>(), kQuietBeatMs);
        linkUp();
        const int syncFrom = m_watch->count();
        const int statusReplies = m_harness->updates(ATTR_STATUS).size();
        QVERIFY(m_watch->waitFor(kRead, 0, ATTR_STATUS, syncFrom, 3 * kQuietBeatMs));
        QVERIFY(waitForEvents(
            [&] { return m_harness->updates(ATTR_STATUS).size() > statusReplies; }, 3 * kQuietBeatMs));

        constexpr int kChannels = 4;
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step) {
            for (int c = 1; c <= kChannels; ++c) {
                m_harness->writeFloat(channelAttrId(c, ATTR_CH_GAIN), -float(10 * c + step));
                if (step % 3 == 0)
                    m_harness->writeFloat(channelAttrId(c, ATTR_CH_GAIN), -float(10 * c + step));
            }
        }
        m_harness->writeByte(ATTR_MODE_SLOT, 26, 2);
        const int eventsBefore = m_harness->events().size();
        m_harness->readAll();
        QVERIFY(
            QTest::qWaitFor([&] { return m_harness->countResults(SYSTEM_RESULT_TRANSFER_DONE) == 2; }, 5000));
        waitPastHoldWindows();

        const auto frames = m_watch->frames();
        int recallAt = -1;
        for (int i = 0; i < frames.size(); ++i)
            if (uchar(frames[i].bytes[4]) == kWrite && uchar(frames[i].bytes[5]) == moduleOf(ATTR_MODE_SLOT)
                && uchar(frames[i].bytes[6]) == addressOf(ATTR_MODE_SLOT))
                recallAt = i;
        QVERIFY(recallAt >= 0);
        for (int c = 1; c <= kChannels; ++c) {
            float lastBefore = 0;
            int after = 0;
            for (int i = 0; i < frames.size(); ++i) {
                const QByteArray& f = frames[i].bytes;
                if (uchar(f[4]) != kWrite || uchar(f[5]) != c || uchar(f[6]) != 3)
                    continue;
                if (i < recallAt)
                    lastBefore = framePayloadFloat(f);
                else
                    ++after;
            }
            QCOMPARE(lastBefore, -float(10 * c + kSteps));
            QCOMPARE(after, 0);
        }
        recordsMatchDevice(eventsBefore);
    }

    // A device that answers late within the reply window, or only to the
    // second send of a frame: every job still gets its own answer.
    void slowDeviceAnswersEachJobWithItsOwnReply_data()
    {
        QTest::addColumn<int>("latencyMs");
        QTest::addColumn<int>("answerOnSend");
        QTest::newRow("90 ms") << 90 << 1;
        QTest::newRow("second send, 70 ms") << 70 << 2;
    }

    void slowDeviceAnswersEachJobWithItsOwnReply()
    {
        QFETCH(int, latencyMs);
        QFETCH(int, answerOnSend);
        auto dsp = std::make_shared<SimulatedDsp>();
        dsp->setLatencyMs(latencyMs);
        dsp->setAnswerOnSend(answerOnSend);
        // Distinct records, so a reply handed to the wrong read shows.
        dsp->editState([](SimulatedDspState& state) {
            for (int m = 1; m <= 12; ++m) {
                QByteArray record = state.moduleRecord(m);
                record[10] = char(0x30 + m);
                state.setModuleRecord(m, record);
            }
        });
        startCore(dsp, kSlowBeatMs); // beats slower than a slow job, so reads do not pile up
        CoreHarness& h = *m_harness;
        h.connectDevice(0);
        QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, 1, 8000));
        QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 10000));
        QVERIFY(QTest::qWaitFor([&] { return h.updates(ATTR_MODULE_INFO).size() == 13; }, 3000));
        recordsMatchDevice();

        // Writes of several parameters in a row, each to its own acknowledge.
        for (int c = 1; c <= 3; ++c)
            h.writeFloat(channelAttrId(c, ATTR_CH_GAIN), -float(c));
        QVERIFY(QTest::qWaitFor([&] { return m_dsp->state().hasValue(3, 3); }, 5000));
        for (const auto& e : h.updates(ATTR_STATUS))
            QCOMPARE(e.value, kReplyStatus);
        QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        for (int c = 1; c <= 3; ++c) {
            float gain = 0;
            std::memcpy(&gain, m_dsp->state().value(c, 3).constData(), sizeof(gain));
            QCOMPARE(gain, -float(c));
        }
    }
};

QTEST_GUILESS_MAIN(TestScenarios)
#include "test_scenarios.moc"
