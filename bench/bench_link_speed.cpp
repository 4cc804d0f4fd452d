// What a user waits for on a fast device: connect until linked, an archive
// export and import, and what the process costs while it sits linked and
// idle; and over a lossy link: a device that answers only the second send of
// each frame (archive export, import, mode-file upload), one that answers
// after 250 ms (the same three, with the frames sent again), and one that
// keeps 64 stale reports pending (writes, with the longest stall of the GUI
// thread). The core runs as in the application (the program's own heartbeat
// and hold window) against a simulated device.
#include "app/CoreRuntime.h"
#include "bench/support_process.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

namespace
{

constexpr int kArchiveBytes = 37250;
constexpr int kIdleSeconds = 20;

struct Core {
    CoreHarness window;
    CoreRuntime runtime;
    std::shared_ptr<platform::SimulatedHidBackend> backend = platform::SimulatedHidBackend::withOneDsp();
    platform::SimulatedDsp& dsp() { return *backend->dsp(0); }

    Core()
    {
        platform::setHidBackend(backend);
        runtime.start();
        runtime.connectWindow(&window);
    }
    ~Core() { runtime.shutdown(); }

    // Exact values: the harness takes -1 as any value, but here it means finished.
    bool hasResult(int id, int value) const { return resultAtNs(id, value) >= 0; }
    qint64 resultAtNs(int id, int value) const
    {
        for (const CoreHarness::Event& e : window.events()) {
            if (e.isResult && e.id == id && e.value == value)
                return e.atNs;
        }
        return -1;
    }

    // Nanoseconds from the connect request to the linked result (handshake
    // and version check done); the read-all that follows is waited for too.
    qint64 link()
    {
        window.clear();
        const qint64 start = window.clock().nsecsElapsed();
        window.connectDevice(0);
        if (!waitForEvents([&] { return window.indexOfResult(SYSTEM_RESULT_TRANSFER_DONE) >= 0; }, 10000))
            return -1;
        const qint64 linkedAt = resultAtNs(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_LINKED);
        return linkedAt < 0 ? -1 : linkedAt - start;
    }

    // Nanoseconds from the request to the finished result of progress kind.
    qint64 transfer(int funcId, int progressKind, const QString& path, int timeoutMs)
    {
        window.clear();
        const qint64 start = window.clock().nsecsElapsed();
        emit window.evt_systemFunc(makePathRequest(funcId, path), false);
        if (!waitForEvents(
                [&] { return hasResult(progressKind, -1) || hasResult(progressKind, -2); }, timeoutMs))
            return -1;
        const qint64 doneAt = resultAtNs(progressKind, -1);
        return doneAt < 0 ? -1 : doneAt - start;
    }

    // Nanoseconds from the load request to the end of the read of the whole
    // device that follows the upload.
    qint64 upload(const QString& path, int timeoutMs)
    {
        window.clear();
        const qint64 start = window.clock().nsecsElapsed();
        emit window.evt_systemFunc(makePathRequest(SYSTEM_FUNC_LOAD_MODE_FILE, path), false);
        if (!waitForEvents([&] { return window.indexOfResult(SYSTEM_RESULT_TRANSFER_DONE) >= 0; }, timeoutMs))
            return -1;
        if (window.indexOfResult(SYSTEM_RESULT_UPLOAD_FAILED) >= 0)
            return -1;
        return window.events()[window.indexOfResult(SYSTEM_RESULT_TRANSFER_DONE)].atNs - start;
    }
};

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One export (0), import (1) or mode-file upload (2), checked whole: its
// time in ns, or -1 where it failed.
qint64 timeTransfer(Core& core, int what, const QString& path, const QByteArray& archive)
{
    if (what == 0) {
        QFile::remove(path);
        const qint64 ns
            = core.transfer(SYSTEM_FUNC_EXPORT_ARCHIVE, SYSTEM_RESULT_EXPORT_PROGRESS, path, 300000);
        return QFile(path).size() == kArchiveBytes ? ns : -1;
    }
    if (what == 1) {
        const qint64 ns
            = core.transfer(SYSTEM_FUNC_IMPORT_ARCHIVE, SYSTEM_RESULT_IMPORT_PROGRESS, path, 300000);
        return core.dsp().state().archive().mid(128) == archive.mid(128) ? ns : -1;
    }
    return core.upload(path, 120000);
}

// Over a device that answers only the second send of each frame: the
// archive export (0), import (1) or a mode-file upload (2).
void BM_LossyTransfer(benchmark::State& state)
{
    Core core;
    QTemporaryDir dir;
    core.dsp().setAnswerOnSend(2);
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    const int what = int(state.range(0));
    const QString path = dir.filePath(QStringLiteral("file"));
    const QByteArray archive = sampleArchiveFile(7, 251);
    if (what != 0 && !writeBytes(path, what == 1 ? archive : sampleModeFile())) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state) {
        const qint64 ns = timeTransfer(core, what, path, archive);
        if (ns < 0) {
            state.SkipWithError("transfer failed");
            break;
        }
        state.SetIterationTime(ns / 1e9);
    }
}
BENCHMARK(BM_LossyTransfer)
    ->ArgName("export0_import1_upload2")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Over a device that answers every frame 250 ms late: the archive export
// (0), import (1) or a mode-file upload (2). Each transfer write reaches the
// device once and each read at most twice.
void BM_SlowDeviceTransfer(benchmark::State& state)
{
    Core core;
    QTemporaryDir dir;
    core.dsp().setLatencyMs(250);
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    const int what = int(state.range(0));
    const QString path = dir.filePath(QStringLiteral("file"));
    const QByteArray archive = sampleArchiveFile(7, 251);
    if (what != 0 && !writeBytes(path, what == 1 ? archive : sampleModeFile())) {
        state.SkipWithError("no file");
        return;
    }
    double writesSentTwice = 0;
    double readsSentOverTwice = 0;
    for (auto _ : state) {
        core.dsp().clearLog();
        const qint64 ns = timeTransfer(core, what, path, archive);
        if (ns < 0) {
            state.SkipWithError("transfer failed");
            break;
        }
        state.SetIterationTime(ns / 1e9);
        // The transfer's own frames: the mode file at (0, 5), the archive at (0, 241).
        QHash<QByteArray, int> copies;
        for (const QByteArray& frame : core.dsp().receivedFrames())
            if (frame.size() > 7 && frame[5] == 0
                && (std::uint8_t(frame[6]) == 5 || std::uint8_t(frame[6]) == 241))
                ++copies[frame];
        for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
            if (std::uint8_t(it.key()[4]) == 0xB7)
                writesSentTwice += it.value() > 1 ? 1 : 0;
            else
                readsSentOverTwice += it.value() > 2 ? 1 : 0;
        }
    }
    state.counters["writes_sent_twice"] = writesSentTwice;
    state.counters["reads_sent_over_twice"] = readsSentOverTwice;
}
BENCHMARK(BM_SlowDeviceTransfer)
    ->ArgName("export0_import1_upload2")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Writes while the device keeps 64 stale reports pending: each write finds
// 64 reports waiting. The longest gap between turns of the GUI thread's
// event loop, against two frames at 60 Hz.
void BM_StaleReportsPending(benchmark::State& state)
{
    constexpr int kStaleReports = 64;
    constexpr int kWrites = 40;
    Core core;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    const QByteArray stale = QByteArray::fromHex("EEBB0500B7000503");
    double maxGapMs = 0;
    for (auto _ : state) {
        QElapsedTimer turn;
        turn.start();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxGapMs = std::max(maxGapMs, double(turn.nsecsElapsed()) / 1e6);
            turn.restart();
        });
        ticker.start(1);
        for (int i = 0; i < kWrites; ++i) {
            for (int r = 0; r < kStaleReports; ++r)
                core.dsp().injectUnsolicitedReply(stale);
            core.window.writeFloat(channelAttrId(1 + i % 12, ATTR_CH_GAIN), -float(i % 20));
            waitForEvents([&] { return core.dsp().pendingInputReports() == 0; }, 2000);
            QEventLoop loop;
            QTimer::singleShot(250, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ticker.stop();
    }
    state.counters["max_gui_gap_ms"] = maxGapMs;
    state.counters["two_frames_ms"] = 2 * 1000.0 / 60;
    state.counters["still_linked"] = core.window.countResults(SYSTEM_RESULT_LINK_STATUS) == 1 ? 1 : 0;
}
BENCHMARK(BM_StaleReportsPending)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_ConnectToLinked(benchmark::State& state)
{
    Core core;
    for (auto _ : state) {
        const qint64 ns = core.link();
        if (ns < 0) {
            state.SkipWithError("no link");
            break;
        }
        state.SetIterationTime(ns / 1e9);
    }
}
BENCHMARK(BM_ConnectToLinked)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ArchiveExport(benchmark::State& state)
{
    Core core;
    QTemporaryDir dir;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("out.arc"));
    for (auto _ : state) {
        QFile::remove(path);
        const qint64 ns
            = core.transfer(SYSTEM_FUNC_EXPORT_ARCHIVE, SYSTEM_RESULT_EXPORT_PROGRESS, path, 60000);
        if (ns < 0 || QFile(path).size() != kArchiveBytes) {
            state.SkipWithError("export failed");
            break;
        }
        state.SetIterationTime(ns / 1e9);
    }
}
BENCHMARK(BM_ArchiveExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveImport(benchmark::State& state)
{
    Core core;
    QTemporaryDir dir;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("in.arc"));
    const QByteArray archive = sampleArchiveFile(7, 251);
    QFile file(path);
    if (archive.size() != kArchiveBytes || !file.open(QIODevice::WriteOnly)
        || file.write(archive) != kArchiveBytes) {
        state.SkipWithError("no archive file");
        return;
    }
    file.close();
    for (auto _ : state) {
        const qint64 ns
            = core.transfer(SYSTEM_FUNC_IMPORT_ARCHIVE, SYSTEM_RESULT_IMPORT_PROGRESS, path, 60000);
        if (ns < 0 || core.backend->dsp(0)->state().archive().mid(128) != archive.mid(128)) {
            state.SkipWithError("import failed");
            break;
        }
        state.SetIterationTime(ns / 1e9);
    }
}
BENCHMARK(BM_ArchiveImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Linked and idle as the application sits: the GUI thread in its event
// loop, the heartbeat reading the status every period.
void BM_IdleLinked(benchmark::State& state)
{
    Core core;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    double wakeups = 0;
    double cpuPercent = 0;
    for (auto _ : state) {
        const qint64 wakeupsBefore = processWakeups();
        const double cpuBefore = processCpuMs();
        QEventLoop loop;
        QTimer::singleShot(kIdleSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpuMs = processCpuMs() - cpuBefore;
        wakeups += double(processWakeups() - wakeupsBefore) / kIdleSeconds;
        cpuPercent += 100.0 * cpuMs / (kIdleSeconds * 1000.0);
    }
    state.counters["wakeups_per_s"] = benchmark::Counter(wakeups, benchmark::Counter::kAvgIterations);
    state.counters["cpu_percent"] = benchmark::Counter(cpuPercent, benchmark::Counter::kAvgIterations);
    state.counters["still_linked"] = core.window.countResults(SYSTEM_RESULT_LINK_STATUS) == 1 ? 1 : 0;
}
BENCHMARK(BM_IdleLinked)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    CoreRuntime::readConfiguration();
    QCoreApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    // The link's debug lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
