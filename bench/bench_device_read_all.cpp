// Time to read the whole device once the link is up (the configuration block
// and thirteen module records: fourteen jobs) against a simulated device with
// no latency, beside the time of one job through the same path, whose
// fourteenfold is the floor the path sets. The anchor of one job is the
// queued model: the hops of a path through a transport thread (window to
// device thread, device thread to the transport thread, which queues the job
// for the link loop and wakes it, and back through the device thread to the
// window) with no protocol and no device behind them; the path itself now
// goes from the device thread straight to the link loop. One job
// and its model run alternately in the same iterations, and the ratio is of
// their medians: a thread that waits for a time slice on a loaded machine
// makes a single job take milliseconds, and a mean of a few dozen would be
// that one wait. The archive transfers run beside the model's chain of as
// many jobs, each sent by the device thread when the one before is answered.
#include "app/CoreRuntime.h"
#include "communication/CommunicationManager.h"
#include "communication/SystemRequest.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "device/VirtualDeviceManager.h"
#include "log/MsgHandlerWapper.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedDspState.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int kBeatMs = 500;

constexpr int kArchiveBytes = 37250;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

struct Core {
    CoreHarness window;
    CoreRuntime runtime;
    std::shared_ptr<platform::SimulatedHidBackend> backend = platform::SimulatedHidBackend::withOneDsp();
    platform::SimulatedDsp& dsp() { return *backend->dsp(0); }

    Core()
    {
        deviceTiming().heartbeatMs = kBeatMs;
        platform::setHidBackend(backend);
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

    // From the calling (window) thread into the device thread, then `jobs`
    // jobs one after the other, each from the device thread through the
    // transport thread to the loop and back, then to the window.
    bool chain(QObject* window, int jobs, int timeoutMs)
    {
        struct Chain {
            int left = 0;
            bool answered = false;
            std::function<void()> next; // runs in the device thread
        };
        auto run = std::make_shared<Chain>();
        run->left = jobs;
        std::weak_ptr<Chain> weak = run;
        run->next = [this, window, weak] {
            const std::shared_ptr<Chain> chain = weak.lock();
            if (!chain)
                return;
            if (chain->left-- == 0) {
                QMetaObject::invokeMethod(window, [weak] {
                    if (const std::shared_ptr<Chain> done = weak.lock())
                        done->answered = true;
                });
                return;
            }
            QMetaObject::invokeMethod(&m_transport, [this, weak] {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_queue.push_back([this, weak] {
                        QMetaObject::invokeMethod(&m_device, [weak] {
                            if (const std::shared_ptr<Chain> chain = weak.lock())
                                chain->next();
                        });
                    });
                }
                m_wake.notify_one();
            });
        };
        QMetaObject::invokeMethod(&m_device, [run] { run->next(); });
        const bool done = waitForEvents([&] { return run->answered; }, timeoutMs);
        // Whatever is still on its way finds the chain gone.
        QMetaObject::invokeMethod(
            &m_device, [run] {}, Qt::BlockingQueuedConnection);
        return done;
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

// One status read through the whole path, paired with the model. The idle
// argument lets every thread fall asleep between jobs, as between a user's
// edits; without it the jobs follow each other as in a read of the device.
// The hops are timed from outside the path: the device facade's relay of
// the request and of the reply (GUI thread), the simulated device taking the
// frame, and the transport handing the answered job back (link thread).
void BM_OneJob(benchmark::State& state)
{
    Core core;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    QueuedModel model;
    QObject modelWindow;
    const int idleUs = int(state.range(0));

    std::atomic<const void*> awaited { nullptr };
    std::atomic<qint64> relayedDownNs { 0 };
    std::atomic<qint64> handedBackNs { 0 };
    std::atomic<qint64> relayedUpNs { 0 };
    VirtualDeviceManager* facade = core.runtime.device();
    QObject::connect(
        facade, &VirtualDeviceManager::evt_dataChanged, facade,
        [&](RequestData* data) {
            if (data == awaited.load())
                relayedDownNs = steadyNs();
        },
        Qt::DirectConnection);
    QObject::connect(
        facade, &VirtualDeviceManager::evt_updateUi, facade,
        [&](RequestData* data) {
            if (data == awaited.load())
                relayedUpNs = steadyNs();
        },
        Qt::DirectConnection);
    CommunicationManager* transport = core.runtime.transport();
    QObject::connect(
        transport, &CommunicationManager::evt_recvMessage, transport,
        [&](SystemRequest* job) {
            if (job->request() == awaited.load())
                handedBackNs = steadyNs();
        },
        Qt::DirectConnection);
    // The harness's clock on the steady clock.
    const qint64 harnessZeroNs = steadyNs() - core.window.clock().nsecsElapsed();

    std::vector<double> jobUs, modelUs, downUs, toDeviceUs, answerUs, upUs, relayUpUs;
    bool jobFirst = true;
    for (auto _ : state) {
        auto runModel = [&] {
            const qint64 start = steadyNs();
            if (!model.roundTrip(&modelWindow, 5000))
                return false;
            modelUs.push_back((steadyNs() - start) / 1e3);
            if (idleUs > 0)
                QThread::usleep(idleUs);
            return true;
        };
        if (!jobFirst && !runModel()) {
            state.SkipWithError("no model answer");
            break;
        }
        core.dsp().clearLog();
        relayedDownNs = 0;
        handedBackNs = 0;
        relayedUpNs = 0;
        auto* read = new RequestData;
        read->attrId = ATTR_STATUS;
        read->command = kCommandRead;
        // The forwarded reply is the request itself; matching it keeps the
        // heartbeat's own status reads out of the timing.
        awaited = read;
        const int from = core.window.events().size();
        const qint64 start = steadyNs();
        emit core.window.evt_dataChanged(read);
        auto answered = [read](const CoreHarness::Event& e) { return !e.isResult && e.source == read; };
        if (!waitForEvents([&] { return core.eventAt(from, answered) >= 0; }, 5000)) {
            state.SkipWithError("no reply");
            break;
        }
        const qint64 end = harnessZeroNs + core.eventAt(from, answered);
        awaited = nullptr;
        state.SetIterationTime((end - start) / 1e9);
        jobUs.push_back((end - start) / 1e3);
        // The last frame the device took before the answer came back is the
        // job's own (one job is on the wire at a time).
        qint64 takenNs = 0;
        for (const qint64 us : core.dsp().receivedFrameTimesUs())
            if (us * 1000 <= handedBackNs.load())
                takenNs = us * 1000;
        if (takenNs > 0 && relayedDownNs > 0 && handedBackNs > 0 && relayedUpNs > 0) {
            downUs.push_back((relayedDownNs - start) / 1e3);
            toDeviceUs.push_back((takenNs - relayedDownNs) / 1e3);
            answerUs.push_back((handedBackNs - takenNs) / 1e3);
            upUs.push_back((relayedUpNs - handedBackNs) / 1e3);
            relayUpUs.push_back((end - relayedUpNs) / 1e3);
        }
        if (idleUs > 0)
            QThread::usleep(idleUs);
        if (jobFirst && !runModel()) {
            state.SkipWithError("no model answer");
            break;
        }
        jobFirst = !jobFirst;
    }
    const double jobMedian = quantile(jobUs, 0.5);
    const double modelMedian = quantile(modelUs, 0.5);
    state.counters["median_us"] = jobMedian;
    state.counters["model_median_us"] = modelMedian;
    state.counters["ratio"] = modelMedian > 0 ? jobMedian / modelMedian : 0;
    const double modelP90 = quantile(modelUs, 0.9);
    state.counters["p90_ratio"] = modelP90 > 0 ? quantile(jobUs, 0.9) / modelP90 : 0;
    // Medians of the hops: window to the facade's relay, on through the
    // device and transport threads to the device taking the frame, its
    // answer read and handed back by the link loop, through the device
    // thread to the facade's relay up, and on to the window.
    state.counters["hop_relay_down_us"] = quantile(downUs, 0.5);
    state.counters["hop_to_device_us"] = quantile(toDeviceUs, 0.5);
    state.counters["hop_answer_us"] = quantile(answerUs, 0.5);
    state.counters["hop_up_us"] = quantile(upUs, 0.5);
    state.counters["hop_relay_up_us"] = quantile(relayUpUs, 0.5);
}
BENCHMARK(BM_OneJob)
    ->ArgName("idle_us")
    ->Arg(0)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

// An archive export (0) or import (1) against the model's chain of as many
// jobs as the device took frames meanwhile (the heartbeat's reads
// included), alternately; ratio of the total times.
void BM_ArchiveTransfer(benchmark::State& state)
{
    Core core;
    if (core.link() < 0) {
        state.SkipWithError("no link");
        return;
    }
    QueuedModel model;
    QObject modelWindow;
    QTemporaryDir dir;
    const bool exporting = state.range(0) == 0;
    const QString path = dir.filePath(QStringLiteral("archive"));
    const QByteArray archive = sampleArchiveFile(7, 251);
    if (!exporting) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(archive) != kArchiveBytes) {
            state.SkipWithError("no archive file");
            return;
        }
    }
    const int func = exporting ? SYSTEM_FUNC_EXPORT_ARCHIVE : SYSTEM_FUNC_IMPORT_ARCHIVE;
    const int progress = exporting ? SYSTEM_RESULT_EXPORT_PROGRESS : SYSTEM_RESULT_IMPORT_PROGRESS;
    auto finished = [progress](const CoreHarness::Event& e) {
        return e.isResult && e.id == progress && (e.value == -1 || e.value == -2);
    };
    double transferNs = 0;
    double modelNs = 0;
    int jobs = 0;
    for (auto _ : state) {
        if (exporting)
            QFile::remove(path);
        core.dsp().clearLog();
        core.window.clear();
        const qint64 start = core.window.clock().nsecsElapsed();
        emit core.window.evt_systemFunc(makePathRequest(func, path), false);
        if (!waitForEvents([&] { return core.eventAt(0, finished) >= 0; }, 60000)) {
            state.SkipWithError("transfer did not end");
            break;
        }
        const qint64 ns = core.eventAt(0, [progress](const CoreHarness::Event& e) {
            return e.isResult && e.id == progress && e.value == -1;
        }) - start;
        const bool whole = exporting ? QFile(path).size() == kArchiveBytes
                                     : core.dsp().state().archive().mid(128) == archive.mid(128);
        if (ns < 0 || !whole) {
            state.SkipWithError("transfer failed");
            break;
        }
        state.SetIterationTime(ns / 1e9);
        transferNs += double(ns);
        // The jobs up to the last chunk (0, 241), the heartbeat's among them;
        // an import goes on with the unmute and a read of the whole device,
        // which are neither timed nor counted.
        const QVector<QByteArray> frames = core.dsp().receivedFrames();
        jobs = 0;
        for (int i = 0; i < frames.size(); ++i)
            if (frames[i].size() > 7 && frames[i][5] == 0 && std::uint8_t(frames[i][6]) == 241)
                jobs = i + 1;
        if (!exporting
            && !waitForEvents(
                [&] { return core.window.indexOfResult(SYSTEM_RESULT_TRANSFER_DONE) >= 0; }, 10000)) {
            state.SkipWithError("no read after the import");
            break;
        }
        const qint64 modelStart = steadyNs();
        if (!model.chain(&modelWindow, jobs, 60000)) {
            state.SkipWithError("no model answer");
            break;
        }
        modelNs += double(steadyNs() - modelStart);
    }
    state.counters["jobs"] = jobs;
    state.counters["ratio"] = modelNs > 0 ? transferNs / modelNs : 0;
    state.counters["per_job_us"] = jobs > 0 ? transferNs / double(state.iterations()) / jobs / 1e3 : 0;
    state.counters["model_per_job_us"] = jobs > 0 ? modelNs / double(state.iterations()) / jobs / 1e3 : 0;
}
BENCHMARK(BM_ArchiveTransfer)
    ->ArgName("export0_import1")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // The program's own handler: each debug line on the path costs what it
    // costs there, and none reaches the terminal.
    MsgHandlerWapper::instance();
    CoreRuntime::readConfiguration();
    QCoreApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
