// Time to read the whole device once the link is up (the configuration block
// and thirteen module records: fourteen jobs) against a simulated device with
// no latency, beside the time of one job through the same path, whose
// fourteenfold is the floor the transport's poll loops set.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "platform/SimulatedHidBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

class BenchWindow : public QObject
{
    Q_OBJECT
public:
    QElapsedTimer clock;
    qint64 linkedAt = -1;
    qint64 lastRecordAt = -1;
    qint64 statusAt = -1;
    // The forwarded reply is the request itself; matching it keeps the
    // heartbeat's own status reads out of the timing.
    const RequestData* awaited = nullptr;

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

public slots:
    void on_updateUi(RequestData* data)
    {
        if (data->attrId == ATTR_MODULE_INFO && data->payload[0] == 12)
            lastRecordAt = clock.nsecsElapsed();
        if (data == awaited)
            statusAt = clock.nsecsElapsed();
        freeUiReply(data);
    }
    void on_systemResult(SystemData* data)
    {
        if (data->funcId == SYSTEM_RESULT_LINK_STATUS && data->intArg() == 1)
            linkedAt = clock.nsecsElapsed();
        freeResult(data);
    }
};

namespace
{

constexpr int kBeatMs = 500;

// Waits like the application's event loop does: woken by each posted event.
// QTest::qWaitFor sleeps 10 ms between polls, which would add up to 10 ms to
// every hop through this thread and hide the real latency.
template <typename Predicate>
bool waitForEvents(Predicate done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct Core {
    BenchWindow window;
    CoreRuntime runtime;

    Core()
    {
        deviceTiming().heartbeatMs = kBeatMs;
        platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
        window.clock.start();
        runtime.start();
        runtime.connectWindow(&window);
    }
    ~Core() { runtime.shutdown(); }

    bool link()
    {
        window.linkedAt = window.lastRecordAt = -1;
        emit window.evt_systemFunc(makeRequest(SYSTEM_FUNC_CONNECT, 0), false);
        return waitForEvents([&] { return window.lastRecordAt >= 0; }, 10000);
    }
};

void BM_ReadWholeDeviceAfterLink(benchmark::State& state)
{
    Core core;
    for (auto _ : state) {
        if (!core.link()) {
            state.SkipWithError("no link");
            break;
        }
        state.SetIterationTime((core.window.lastRecordAt - core.window.linkedAt) / 1e9);
    }
}
BENCHMARK(BM_ReadWholeDeviceAfterLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OneJob(benchmark::State& state)
{
    Core core;
    if (!core.link()) {
        state.SkipWithError("no link");
        return;
    }
    for (auto _ : state) {
        core.window.statusAt = -1;
        auto* read = new RequestData;
        read->attrId = ATTR_STATUS;
        read->command = kCommandRead;
        core.window.awaited = read;
        const qint64 start = core.window.clock.nsecsElapsed();
        emit core.window.evt_dataChanged(read);
        if (!waitForEvents([&] { return core.window.statusAt >= 0; }, 5000)) {
            state.SkipWithError("no reply");
            break;
        }
        state.SetIterationTime((core.window.statusAt - start) / 1e9);
    }
}
BENCHMARK(BM_OneJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    CoreRuntime::readConfiguration();
    QCoreApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_device_read_all.moc"
