// What a user waits for on a fast device: connect until linked, an archive
// export and import, and what the process costs while it sits linked and
// idle. The core runs as in the application (the program's own heartbeat and
// hold window) against a simulated device with no latency.
#include "app/CoreRuntime.h"
#include "bench/support_process.h"
#include "device/AttributeTable.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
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
};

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
