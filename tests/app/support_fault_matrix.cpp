#include "tests/app/support_fault_matrix.h"

#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/ModeFileLayout.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedFrame.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/ProgramState.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>

using platform::SimulatedDsp;
using platform::SimulatedDspState;
using namespace faultmatrix;

namespace
{

constexpr int kFastHoldMs = 5;
constexpr int kSlowDeviceMs = 250; // longer than one reply window
constexpr int kTooSlowDeviceMs = 700; // longer than a status read's four windows
constexpr int kStaleReports = 64; // as many as the kernel keeps for a HID device
constexpr int kGainChannel = 3;
constexpr int kFirmwareVersionAddress = 9;
// Frame byte of an archive chunk's mode number (payload byte 5).
constexpr int kChunkModeAt = 12;
constexpr int kChunksPerImage = 26;
// A mode file goes as its size write (a frame of this many bytes) and chunks.
constexpr int kUploadSizeFrameBytes = 12;
constexpr int kUploadChunks = 23;
// The link's first window for a job that carries data.
constexpr int kLongReplyWindowMs = 600;

struct Row {
    const char* tag;
    int operation;
    int fault;
    // The link status last reported (1 when the link stays up).
    int linkStatus;
    // Connect, read-all: module records that went up (-1: fewer than all).
    // Write: module records that went up (the read-back of a refused write).
    // Upload: 0 done, 13 failed. Export, import: -1 done, -2 failed.
    int outcome;
    // The device ends holding what the operation sent.
    bool holds;
    // Times the user is told that a read of the whole device came back short.
    int shortReads;
};

const Row kRows[] = {
    { "connect, none", Connect, None, 1, 13, true, 0 },
    { "connect, silent", Connect, Silent, 3, 0, false, 0 },
    { "connect, answers the 2nd send", Connect, AnswerSecond, 1, 13, true, 0 },
    { "connect, answers after 250 ms", Connect, Latency, 1, 13, true, 0 },
    { "connect, refuses all", Connect, RefuseAll, 4, 0, false, 0 },
    { "connect, refuses the link", Connect, RefuseOperation, 4, 0, false, 0 },
    { "connect, link reply claims 300", Connect, Claim300, 3, 0, true, 0 },
    { "connect, bare acknowledge", Connect, Claim2, 1, 13, true, 0 },
    // The version cannot be read: the attempt ends as a mismatch.
    { "connect, version reply claims 2", Connect, VersionClaim2, 5, 0, true, 0 },

    { "read-all, none", ReadAll, None, 1, 13, true, 0 },
    { "read-all, answers the 2nd send", ReadAll, AnswerSecond, 1, 13, true, 0 },
    { "read-all, answers after 250 ms", ReadAll, Latency, 1, 13, true, 0 },
    { "read-all, module reads refused", ReadAll, RefuseOperation, 1, 0, true, 1 },
    { "read-all, module replies claim 300", ReadAll, Claim300, 1, 0, true, 1 },
    { "read-all, unsolicited reports", ReadAll, Unsolicited, 1, 13, true, 0 },
    // Each is taken before the first read goes: the records are today's.
    { "read-all, 64 stale reports pending", ReadAll, Stale64, 1, 13, true, 0 },
    // The lost link is the one thing shown.
    { "read-all, unplugged", ReadAll, Unplug, 3, -1, true, 0 },
    { "read-all, unplugged and replugged", ReadAll, Replug, 1, 13, true, 0 },

    { "write, none", Write, None, 1, 0, true, 0 },
    { "write, silent", Write, Silent, 3, 0, false, 0 },
    { "write, answers after 250 ms", Write, Latency, 1, 0, true, 0 },
    // The channel's record is read back, so the screen shows the old gain.
    { "write, refused", Write, RefuseOperation, 1, 1, false, 0 },
    { "write, bare acknowledge", Write, Claim2, 1, 0, true, 0 },
    { "write, unsolicited reports", Write, Unsolicited, 1, 0, true, 0 },

    { "upload, none", Upload, None, 1, 0, true, 0 },
    { "upload, silent", Upload, Silent, 1, 13, false, 0 },
    { "upload, answers the 2nd send", Upload, AnswerSecond, 1, 0, true, 0 },
    // Each chunk is sent once and waited for: the slow device takes the file.
    { "upload, answers after 250 ms", Upload, Latency, 1, 0, true, 0 },
    { "upload, refused", Upload, RefuseOperation, 1, 13, false, 0 },
    { "upload, replies claim 300", Upload, Claim300, 1, 13, false, 0 },
    { "upload, unplugged", Upload, Unplug, 1, 13, false, 0 },
    // The link is lost mid-upload: the upload ends with it, told by the link's message.
    { "upload, goes slow mid-transfer", Upload, GoesSlow, 3, 13, false, 0 },

    { "export, none", Export, None, 1, -1, true, 0 },
    { "export, answers the 2nd send", Export, AnswerSecond, 1, -1, true, 0 },
    // Each read is sent once or twice and ends with its own answer.
    { "export, answers after 250 ms", Export, Latency, 1, -1, true, 0 },
    // The late answers to the chunk that timed out reach no status read.
    { "export, goes slow mid-transfer", Export, GoesSlow, 3, -2, false, 0 },
    { "export, refused", Export, RefuseOperation, 1, -2, false, 0 },
    { "export, unplugged", Export, Unplug, 1, -2, false, 0 },

    { "import, none", Import, None, 1, -1, true, 0 },
    { "import, answers the 2nd send", Import, AnswerSecond, 1, -1, true, 0 },
    { "import, answers after 250 ms", Import, Latency, 1, -1, true, 0 },
    { "import, refused", Import, RefuseOperation, 1, -2, false, 0 },
    // Cut by unplugging: the mute-off is owed and goes out on the next link.
    { "import, unplugged", Import, Unplug, 1, -2, false, 0 },
    // The mute-off may reach the slow device at once; if its answer is late it
    // goes again on the next link, before the read of the whole device.
    { "import, goes slow mid-transfer", Import, GoesSlow, 3, -2, false, 0 },
};

// (module, address) the operation's own frames go to.
std::pair<int, int> operationAddress(int operation)
{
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

// A device that, at the n-th frame for one (command, module, address), turns
// the fault on before it takes that frame: the fault lands at the same
// point of the operation however fast the link runs.
class TrippingDsp : public SimulatedDsp
{
public:
    void arm(int command, int module, int address, int frames, std::function<void(SimulatedDsp&)> action)
    {
        std::lock_guard<std::mutex> lock(m_tripMutex);
        m_key = { command, module, address };
        m_frames = frames;
        m_seen = 0;
        m_action = std::move(action);
        m_tripped = false;
    }
    bool tripped() const
    {
        std::lock_guard<std::mutex> lock(m_tripMutex);
        return m_tripped;
    }
    bool onOutputReport(const QByteArray& report) override
    {
        std::function<void(SimulatedDsp&)> fire;
        {
            std::lock_guard<std::mutex> lock(m_tripMutex);
            // Byte 0 is the report id; the frame follows.
            if (m_action && report.size() > 7 && std::uint8_t(report[5]) == std::get<0>(m_key)
                && std::uint8_t(report[6]) == std::get<1>(m_key)
                && std::uint8_t(report[7]) == std::get<2>(m_key) && ++m_seen == m_frames) {
                fire = std::move(m_action);
                m_action = nullptr;
            }
        }
        if (fire) {
            fire(*this);
            std::lock_guard<std::mutex> lock(m_tripMutex);
            m_tripped = true;
        }
        return SimulatedDsp::onOutputReport(report);
    }

private:
    mutable std::mutex m_tripMutex;
    std::tuple<int, int, int> m_key; // guarded by m_tripMutex
    int m_frames = 0; // guarded by m_tripMutex
    int m_seen = 0; // guarded by m_tripMutex
    std::function<void(SimulatedDsp&)> m_action; // guarded by m_tripMutex
    bool m_tripped = false; // guarded by m_tripMutex
};

// The frame of the operation at which an unplug or a slow-down lands: the
// command and how many of the operation's frames the device has taken by then.
std::pair<int, int> tripPoint(int operation, int fault)
{
    if (fault != Unplug && fault != Replug && fault != GoesSlow)
        return { 0, 0 };
    switch (operation) {
    case ReadAll:
        return { kRead, 2 };
    case Upload:
        return { kWrite, 4 };
    case Export:
        return { kRead, 5 };
    case Import:
        return { kWrite, 5 };
    default:
        return { 0, 0 };
    }
}

float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0;
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

} // namespace

void faultmatrix::addRows(std::initializer_list<int> operations, std::initializer_list<int> faults,
    std::initializer_list<int> skipFaults)
{
    const auto has = [](std::initializer_list<int> list, int value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("linkStatus");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<int>("shortReads");
    for (const Row& row : kRows)
        if (has(operations, row.operation) && (faults.size() == 0 || has(faults, row.fault))
            && !has(skipFaults, row.fault))
            QTest::newRow(row.tag) << row.operation << row.fault << row.linkStatus << row.outcome << row.holds
                                   << row.shortReads;
}

void FaultMatrix::prepare()
{
    QVERIFY(m_dir.isValid());
    CoreRuntime::readConfiguration();
    CoreRuntime::prepareApplication();
}

void FaultMatrix::finish()
{
    stopCore();
    resetProgramState();
}

void FaultMatrix::linkUp()
{
    m_harness->connectDevice(0);
    QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_LINKED, 8000));
    QVERIFY(m_harness->waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 20000));
    QVERIFY(QTest::qWaitFor([&] { return moduleUpdates().size() >= 13; }, 3000));
}

QVector<CoreHarness::Event> FaultMatrix::moduleUpdates() const
{
    return m_harness->updates(ATTR_MODULE_INFO);
}

int FaultMatrix::lastLinkStatus() const
{
    int status = 0;
    for (const CoreHarness::Event& e : m_harness->events())
        if (e.isResult && e.id == SYSTEM_RESULT_LINK_STATUS)
            status = e.value;
    return status;
}

void FaultMatrix::recordsAreTheDevices()
{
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

void FaultMatrix::applyFault(int fault, int operation)
{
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
    case VersionClaim2:
        m_dsp->setClaimedLengthAt(0, kFirmwareVersionAddress, 2);
        break;
    default:
        break;
    }
}

bool FaultMatrix::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int FaultMatrix::progress(int kind) const
{
    for (const CoreHarness::Event& e : m_harness->events())
        if (e.isResult && e.id == kind && (e.value == -1 || e.value == -2))
            return e.value;
    return 0;
}

void FaultMatrix::runRow()
{
    QFETCH(int, operation);
    QFETCH(int, fault);
    QFETCH(int, linkStatus);
    QFETCH(int, outcome);
    QFETCH(bool, holds);
    QFETCH(int, shortReads);

    auto dsp = std::make_shared<TrippingDsp>();
    // A count prefix before the configuration block, as some firmware sends.
    dsp->editState([](SimulatedDspState& s) { s.setConfigPrefix(QByteArray::fromHex("0A0B0C")); });
    // A beat slower than a slow device's answers, so status reads do not pile up.
    const bool slow = fault == Latency || fault == AnswerSecond || fault == Stale64;
    if (fault == AnswerSecond && operation >= Upload)
        startCore(dsp, DeviceTiming::kHeartbeatMs, DeviceTiming::kCoalesceMs);
    else
        startCore(dsp, slow ? kQuietBeatMs : kLinkBeatMs, kFastHoldMs);
    CoreHarness& h = *m_harness;
    QByteArray statusBefore; // the status the device reports, as shown
    if (operation != Connect) {
        linkUp();
        if (fault == GoesSlow) {
            QVERIFY(h.waitForStatusReplies(1));
            statusBefore = h.updates(ATTR_STATUS).constLast().record;
        }
        h.clear();
    }
    const int framesBefore = m_watch->count();
    applyFault(fault, operation);
    const int module = operationAddress(operation).first;
    const int address = operationAddress(operation).second;
    const std::pair<int, int> trip = tripPoint(operation, fault);
    if (trip.second > 0) {
        // An unplugged device answers nothing from the frame it was pulled at.
        dsp->arm(trip.first, module, address, trip.second, [fault](SimulatedDsp& d) {
            if (fault == GoesSlow)
                d.setLatencyMs(kTooSlowDeviceMs);
            else
                d.setSilent(true);
        });
    }
    const auto unplugAfter = [&](int command, int frames) {
        QCOMPARE(trip, std::make_pair(command, frames));
        QVERIFY(QTest::qWaitFor([&] { return dsp->tripped(); }, 10000));
        m_backend->unplug(m_dsp);
        m_dsp->setSilent(false);
    };
    const auto slowAfter = [&](int command, int frames) {
        QCOMPARE(trip, std::make_pair(command, frames));
        QVERIFY(QTest::qWaitFor([&] { return dsp->tripped(); }, 10000));
    };
    // The link's end ends the transfer: its failure comes with the lost
    // link, once, and nothing more of it goes out.
    const auto endsWithTheLink = [&](int failure, int command) {
        QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 10000));
        const auto indexOfFailure = [&] {
            const QVector<CoreHarness::Event> events = h.events();
            for (int i = 0; i < events.size(); ++i)
                if (events[i].isResult && events[i].id == failure
                    && (failure == SYSTEM_RESULT_UPLOAD_FAILED || events[i].value == -2))
                    return i;
            return -1;
        };
        QVERIFY(QTest::qWaitFor([&] { return indexOfFailure() >= 0; }, 1000));
        const int failedAt = indexOfFailure();
        // Before the lost link is shown (its own job may fail first), or with it.
        const qint64 afterMs
            = (h.events()[failedAt].atNs - h.events()[h.indexOfResult(SYSTEM_RESULT_LINK_STATUS)].atNs)
            / 1000000;
        QVERIFY2(afterMs < 100, qPrintable(QString::number(afterMs)));
        QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        if (failure == SYSTEM_RESULT_UPLOAD_FAILED) {
            QCOMPARE(h.countResults(failure), 1);
            QCOMPARE(h.events()[failedAt].value, kTransferCutByLostLink);
        }
        // One frame may already have been on its way to the device.
        QSet<QByteArray> sent;
        for (const FrameWatch::Frame& f : m_watch->framesFor(command, module, address))
            sent.insert(f.bytes);
        const int before = sent.size();
        QTest::qWait(3 * kLinkBeatMs);
        for (const FrameWatch::Frame& f : m_watch->framesFor(command, module, address))
            sent.insert(f.bytes);
        QVERIFY2(sent.size() <= before + 1, qPrintable(QString("%1 more").arg(sent.size() - before)));
    };
    const auto injectReports = [&] {
        // Reports the device sends on its own, spread over the operation:
        // none has the form of an answer to the operation's requests.
        const QVector<QByteArray> reports = operation == Write
            ? QVector<QByteArray> { platform::simframe::buildFrame(
                kRead, 0, ATTR_STATUS, QByteArray(7, '\1')) }
            : QVector<QByteArray> { QByteArray::fromHex("EEBB"),
                  platform::simframe::buildFrame(kRead, 0x63, 0, QByteArray(238, '\1')) };
        for (int delay : { 5, 25, 45, 70, 100, 140 })
            m_dsp->injectUnsolicitedReply(reports[(delay / 20) % reports.size()], delay);
    };

    // An archive transfer that loses the first copy of every frame takes
    // about half a minute at the program's beat (measured in
    // bench_link_speed); here the device loses copies through the first
    // image and then answers every send. What the row checks: each chunk of
    // that stretch went out twice, its lost copy again after the usual
    // window, and the archive arrived whole.
    const auto losesCopiesThroughTheFirstImage = [&] {
        const int command = operation == Export ? kRead : kWrite;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const FrameWatch::Frame& f : m_watch->framesFor(command, module, address))
                    if (f.bytes.size() > kChunkModeAt && f.bytes[kChunkModeAt] == 2)
                        return true;
                return false;
            },
            30000));
        m_dsp->setAnswerOnSend(1);
    };
    // How often each chunk that carries data, or each archive read, of the
    // lossy stretch reached the device, and the median time between its
    // first two copies.
    const auto chunkCopies = [&](int command, const std::function<bool(const QByteArray&)>& inStretch) {
        QHash<QByteArray, QVector<qint64>> copies;
        for (const FrameWatch::Frame& f : m_watch->framesFor(command, module, address))
            if (inStretch(f.bytes))
                copies[f.bytes].append(f.deviceAtUs);
        return copies;
    };
    const auto lostCopiesWentAgainSoon = [&](const QHash<QByteArray, QVector<qint64>>& copies, int chunks) {
        QCOMPARE(copies.size(), chunks);
        QVector<qint64> gapsMs;
        for (const QVector<qint64>& at : copies) {
            QCOMPARE(at.size(), 2);
            gapsMs.append((at[1] - at[0]) / 1000);
        }
        std::sort(gapsMs.begin(), gapsMs.end());
        const qint64 median = gapsMs[gapsMs.size() / 2];
        QVERIFY2(median < kLongReplyWindowMs - 100, qPrintable(QString::number(median)));
    };
    const auto inFirstImage
        = [](const QByteArray& b) { return b.size() > kChunkModeAt && b[kChunkModeAt] == 1; };
    const auto isUploadChunk = [](const QByteArray& b) { return b.size() > kUploadSizeFrameBytes; };

    switch (operation) {
    case Connect: {
        h.connectDevice(0);
        QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, -1, 10000));
        if (linkStatus == LINK_STATUS_LINKED) {
            QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 20000));
            // A second word on the link would come before the replies to
            // status reads asked after it.
            QVERIFY(h.waitForStatusReplies(2));
            QVERIFY(h.settle());
        } else {
            // A failed attempt ends without a word after its own: wait on
            // the clock for one that should not come.
            QTest::qWait(3 * kLinkBeatMs);
        }
        QCOMPARE(lastLinkStatus(), linkStatus);
        QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        QTRY_COMPARE(moduleUpdates().size(), outcome);
        QCOMPARE(m_dsp->state().isLinked(), holds);
        if (linkStatus != LINK_STATUS_LINKED) {
            // The attempt has ended: nothing more goes out, across beats.
            const int settled = m_watch->count();
            QTest::qWait(3 * kLinkBeatMs);
            QCOMPARE(m_watch->count(), settled);
        }
        break;
    }
    case ReadAll: {
        if (fault == Unsolicited)
            injectReports();
        if (fault == Stale64) {
            // Right after a status reply the link is idle until the next beat.
            QVERIFY(h.waitForStatusReplies(1));
            SimulatedDspState earlier = m_dsp->state();
            QVector<QByteArray> stale;
            for (int i = 0; i < kStaleReports; ++i) {
                platform::simframe::Frame read;
                QCOMPARE(platform::simframe::parseFrame(
                             platform::simframe::buildFrame(kRead, 0, address, QByteArray(1, char(i % 13))),
                             &read),
                    platform::simframe::FrameError::None);
                stale << earlier.answer(read);
            }
            m_dsp->editState([](SimulatedDspState& s) {
                for (int c = 1; c <= kOutputChannelCount; ++c) {
                    QByteArray record = s.moduleRecord(c);
                    const float gain = -1.5f * float(c);
                    std::memcpy(record.data() + 30, &gain, sizeof gain);
                    s.setModuleRecord(c, record);
                }
            });
            for (const QByteArray& reply : qAsConst(stale))
                m_dsp->injectUnsolicitedReply(reply);
        }
        h.readAll();
        if (fault == Unplug || fault == Replug) {
            unplugAfter(kRead, 2);
            // Shown lost as soon as the device is gone, not after the
            // reads and status reads have timed out.
            QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 1500));
        }
        if (fault == Replug) {
            m_backend->plug(m_dsp);
            h.clear();
            // One connect links the replugged device.
            linkUp();
            QCOMPARE(h.countResults(SYSTEM_RESULT_LINK_STATUS), 1);
        }
        QVERIFY(h.waitForResult(SYSTEM_RESULT_TRANSFER_DONE, -1, 20000));
        // The last record is handed up just after the end of the read.
        QVERIFY(h.settle());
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
        h.writeFloat(channelAttrId(kGainChannel, ATTR_CH_GAIN), -7.5f);
        QVERIFY(m_watch->waitFor(kWrite, module, address, framesBefore, 3000));
        if (fault == Silent) {
            QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 10000));
        } else {
            // The write has had its answer, and a refused one its read-back
            // asked, once status reads queued after it have been answered.
            QVERIFY(h.waitForStatusReplies(2));
            QVERIFY(h.settle());
        }
        const QByteArray gain = m_dsp->state().moduleRecord(kGainChannel);
        QCOMPARE(floatAt(gain, 30) == -7.5f, holds);
        // A refused write is followed by its channel's record as the device
        // holds it (checked below), so the screen drops the refused value.
        QTRY_COMPARE(moduleUpdates().size(), outcome);
        if (outcome > 0)
            QCOMPARE(moduleUpdates().constFirst().module, kGainChannel);
        break;
    }
    case Upload: {
        QVERIFY(writeFile(QStringLiteral("mode.dat"), sampleModeFile()));
        emit h.evt_systemFunc(
            makePathRequest(SYSTEM_FUNC_LOAD_MODE_FILE, path(QStringLiteral("mode.dat"))), false);
        if (fault == Unplug)
            unplugAfter(kWrite, 4);
        if (fault == GoesSlow)
            slowAfter(kWrite, 4);
        if (fault == Unplug || fault == GoesSlow)
            endsWithTheLink(SYSTEM_RESULT_UPLOAD_FAILED, kWrite);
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
            // Anything the upload still sent is on the wire before the
            // status reads asked after it.
            QVERIFY(h.waitForStatusReplies(2));
        }
        QCOMPARE(h.countResults(SYSTEM_RESULT_UPLOAD_FAILED), outcome == SYSTEM_RESULT_UPLOAD_FAILED ? 1 : 0);
        if (fault == AnswerSecond)
            lostCopiesWentAgainSoon(chunkCopies(kWrite, isUploadChunk), kUploadChunks);
        if (fault == Latency) {
            // Waited for, never sent again: the slow device takes each chunk once.
            const QHash<QByteArray, QVector<qint64>> copies = chunkCopies(kWrite, isUploadChunk);
            QCOMPARE(copies.size(), kUploadChunks);
            for (const QVector<qint64>& at : copies)
                QCOMPARE(at.size(), 1);
        }
        const QByteArray file = sampleModeFile();
        for (int c = 1; c <= kOutputChannelCount; ++c) {
            const QByteArray held = m_dsp->state().moduleRecord(c);
            QCOMPARE(
                held, holds ? modeFileChannelRecord(file, c) : SimulatedDspState::defaultChannelRecord(c));
        }
        break;
    }
    case Export: {
        const QString out = path(QStringLiteral("out-%1.arc").arg(QTest::currentDataTag()).replace(' ', '_'));
        emit h.evt_systemFunc(makePathRequest(SYSTEM_FUNC_EXPORT_ARCHIVE, out), false);
        if (fault == Unplug)
            unplugAfter(kRead, 5);
        if (fault == GoesSlow)
            slowAfter(kRead, 5);
        if (fault == Unplug || fault == GoesSlow)
            endsWithTheLink(SYSTEM_RESULT_EXPORT_PROGRESS, kRead);
        if (fault == AnswerSecond)
            losesCopiesThroughTheFirstImage();
        QVERIFY(QTest::qWaitFor([&] { return progress(SYSTEM_RESULT_EXPORT_PROGRESS) != 0; }, 180000));
        QCOMPARE(progress(SYSTEM_RESULT_EXPORT_PROGRESS), outcome);
        if (fault == AnswerSecond)
            lostCopiesWentAgainSoon(chunkCopies(kRead, inFirstImage), kChunksPerImage);
        QFile file(out);
        QCOMPARE(file.exists(), holds);
        if (holds) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), m_dsp->state().archive());
        }
        break;
    }
    case Import: {
        const QByteArray archive = sampleArchiveFile(11, 253);
        QVERIFY(writeFile(QStringLiteral("in.arc"), archive));
        emit h.evt_systemFunc(
            makePathRequest(SYSTEM_FUNC_IMPORT_ARCHIVE, path(QStringLiteral("in.arc"))), false);
        if (fault == Unplug)
            unplugAfter(kWrite, 5);
        if (fault == GoesSlow)
            slowAfter(kWrite, 5);
        if (fault == Unplug || fault == GoesSlow)
            endsWithTheLink(SYSTEM_RESULT_IMPORT_PROGRESS, kWrite);
        if (fault == AnswerSecond)
            losesCopiesThroughTheFirstImage();
        QVERIFY(QTest::qWaitFor([&] { return progress(SYSTEM_RESULT_IMPORT_PROGRESS) != 0; }, 180000));
        QCOMPARE(progress(SYSTEM_RESULT_IMPORT_PROGRESS), outcome);
        if (fault == AnswerSecond)
            lostCopiesWentAgainSoon(chunkCopies(kWrite, inFirstImage), kChunksPerImage);
        QCOMPARE(m_dsp->state().archive() == archive, holds);
        if (fault == Unplug || fault == GoesSlow) {
            QVERIFY(h.waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_NO_ANSWER, 10000));
            if (fault == Unplug) {
                QCOMPARE(int(m_dsp->state().moduleRecord(0).at(12)), 1); // left muted
                m_backend->plug(m_dsp);
            } else {
                m_dsp->setLatencyMs(0);
            }
            const int from = m_watch->count();
            h.clear();
            linkUp();
            // The owed mute-off goes first, then the read of the whole device.
            const QVector<FrameWatch::Frame> frames = m_watch->frames();
            int muteOff = -1;
            int configRead = -1;
            for (int i = from; i < frames.size(); ++i) {
                const QByteArray& b = frames[i].bytes;
                if (b.size() > 7 && std::uint8_t(b[4]) == kWrite && b[5] == 0 && b[6] == ATTR_MASTER_MUTE
                    && b[7] == 0 && muteOff < 0)
                    muteOff = i;
                if (b.size() > 6 && std::uint8_t(b[4]) == kRead && std::uint8_t(b[6]) == 240
                    && configRead < 0)
                    configRead = i;
            }
            QVERIFY(muteOff >= 0 || fault == GoesSlow);
            if (muteOff >= 0)
                QVERIFY2(muteOff < configRead, qPrintable(QString("%1 %2").arg(muteOff).arg(configRead)));
        }
        QTRY_COMPARE(int(m_dsp->state().moduleRecord(0).at(12)), 0); // not left muted
        break;
    }
    default:
        break;
    }
    if (fault == Latency && operation >= Upload) {
        // Over a device that answers every copy late, the transfer's writes
        // go once each (the upload's size write too) and its reads at most
        // twice: no copy is sent while the device is still answering one.
        QHash<QByteArray, int> copies;
        const QVector<FrameWatch::Frame> frames = m_watch->frames();
        for (int i = framesBefore; i < frames.size(); ++i)
            if (frames[i].bytes.size() > 6 && std::uint8_t(frames[i].bytes[6]) == address)
                ++copies[frames[i].bytes];
        QVERIFY(!copies.isEmpty());
        for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
            const bool write = std::uint8_t(it.key()[4]) == kWrite;
            QVERIFY2(it.value() <= (write ? 1 : 2),
                qPrintable(it.key().left(16).toHex() + " x" + QByteArray::number(it.value())));
        }
    }
    if (fault == GoesSlow) {
        // No answer meant for another request is shown as the device's status.
        for (const CoreHarness::Event& e : h.updates(ATTR_STATUS))
            QCOMPARE(e.record.toHex(), statusBefore.toHex());
    }
    if (operation != Connect && fault != Unplug && fault != Silent && fault != GoesSlow)
        QCOMPARE(lastLinkStatus() == 0 ? 1 : lastLinkStatus(), linkStatus);
    if (fault != VersionClaim2)
        QVERIFY2(h.countResults(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_FIRMWARE_MISMATCH) == 0,
            "a reply taken for the version text");
    QCOMPARE(h.countResults(SYSTEM_RESULT_READ_INCOMPLETE), shortReads);
    if (shortReads > 0) {
        // Told once while the link keeps up: a second short read says nothing.
        h.readAll();
        QVERIFY(QTest::qWaitFor([&] { return h.countResults(SYSTEM_RESULT_TRANSFER_DONE) >= 2; }, 20000));
        // The word on a short read follows the end of the read directly.
        QVERIFY(h.settle());
        QCOMPARE(h.countResults(SYSTEM_RESULT_READ_INCOMPLETE), shortReads);
    }
    if (fault != Unplug)
        recordsAreTheDevices();
    if (fault == None || fault == Unsolicited)
        QCOMPARE(m_dsp->strictRefusalCount(), 0);
}
