// Time to read the whole device once the link is up (the configuration block
// and thirteen module records: fourteen jobs) against a simulated device with
// no latency, beside the time of one job through the same path, whose
// fourteenfold is the floor the path sets. The anchor of one job is the
// queued model: the same hops (window to device thread, device thread into
// the transport's queue, the link loop woken, and back through the device
// thread to the window) with no protocol and no device behind them.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

constexpr int kBeatMs = 500;

struct Core {
    CoreHarness window;
    CoreRuntime runtime;

    Core()
    {
        deviceTiming().heartbeatMs = kBeatMs;
        platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
        runtime.start();
        runtime.connectWindow(&window);
    }
    ~Core() { runtime.shutdown(); }

    // Time of the first event since `from` that matches.
    template <typename Match> qint64 eventAt(int from, Match match) const
    {
        const QVector<CoreHarness::Event> events = window.events();
        for (int i = from; i < events.size(); ++i) {
            if (match(events[i]))
                return events[i].atNs;
        }
        return -1;
    }

    // Links and waits for the last module record; returns the nanoseconds
    // from the link result to that record, or -1.
    qint64 link()
    {
        window.clear();
        emit window.evt_systemFunc(makeRequest(SYSTEM_FUNC_CONNECT, 0), false);
        auto lastRecord = [](const CoreHarness::Event& e) {
            return !e.isResult && e.id == ATTR_MODULE_INFO && e.module == kOutputChannelCount;
        };
        if (!waitForEvents([&] { return eventAt(0, lastRecord) >= 0; }, 10000))
            return -1;
        const qint64 linkedAt = eventAt(0, [](const CoreHarness::Event& e) {
            return e.isResult && e.id == SYSTEM_RESULT_LINK_STATUS && e.value == LINK_STATUS_LINKED;
        });
        return linkedAt < 0 ? -1 : eventAt(0, lastRecord) - linkedAt;
    }
};

void BM_ReadWholeDeviceAfterLink(benchmark::State& state)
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
BENCHMARK(BM_ReadWholeDeviceAfterLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OneJob(benchmark::State& state)
{
    Core core;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    for (auto _ : state) {
        auto* read = new RequestData;
        read->attrId = ATTR_STATUS;
        read->command = kCommandRead;
        // The forwarded reply is the request itself; matching it keeps the
        // heartbeat's own status reads out of the timing.
        const void* awaited = read;
        const int from = core.window.events().size();
        const qint64 start = core.window.clock().nsecsElapsed();
        emit core.window.evt_dataChanged(read);
        auto answered = [awaited](const CoreHarness::Event& e) { return !e.isResult && e.source == awaited; };
        if (!waitForEvents([&] { return core.eventAt(from, answered) >= 0; }, 5000)) {
            state.SkipWithError("no reply");
            break;
        }
        state.SetIterationTime((core.eventAt(from, answered) - start) / 1e9);
    }
}
BENCHMARK(BM_OneJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The hops of one job and nothing else: a queued call into a device thread,
// from there a queued call into a transport thread that queues the job for a
// loop thread and wakes it, the loop's answer queued back to the device
// thread and from there to the window's thread.
class QueuedModel
{
public:
    QueuedModel()
    {
        m_deviceThread.start();
        m_transportThread.start();
        m_device.moveToThread(&m_deviceThread);
        m_transport.moveToThread(&m_transportThread);
        m_loop = std::thread([this] { runLoop(); });
    }
    ~QueuedModel()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_loop.join();
        m_deviceThread.quit();
        m_transportThread.quit();
        m_deviceThread.wait();
        m_transportThread.wait();
    }

    // One job from the calling (window) thread to its answer there.
    bool roundTrip(QObject* window, int timeoutMs)
    {
        bool answered = false;
        auto* job = new RequestData;
        QMetaObject::invokeMethod(&m_device, [this, window, job, &answered] {
            QMetaObject::invokeMethod(&m_transport, [this, window, job, &answered] {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_queue.push_back([this, window, job, &answered] {
                        QMetaObject::invokeMethod(&m_device, [window, job, &answered] {
                            QMetaObject::invokeMethod(window, [job, &answered] {
                                delete job;
                                answered = true;
                            });
                        });
                    });
                }
                m_wake.notify_one();
            });
        });
        return waitForEvents([&] { return answered; }, timeoutMs);
    }

private:
    void runLoop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            if (m_queue.empty()) {
                m_wake.wait(lock);
                continue;
            }
            std::function<void()> answer = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            answer();
            lock.lock();
        }
    }

    QThread m_deviceThread;
    QThread m_transportThread;
    QObject m_device;
    QObject m_transport;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::thread m_loop;
};

void BM_OneJobQueuedModel(benchmark::State& state)
{
    QueuedModel model;
    QObject window;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!model.roundTrip(&window, 5000)) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_OneJobQueuedModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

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
