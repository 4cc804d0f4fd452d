/*
 * Measures the communication layer through its manager against a simulated HID device. One
 * benchmark times a job from the send signal to its answer, and the other samples the CPU time of
 * the process while the link stands open and the benchmark sends nothing. Both get their link from
 * openLink and delete the manager when done. No event loop runs here, so the code pumps Qt events
 * itself wherever it waits for the link or an answer.
 */
#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "communication/HidConnectionInfo.h"
#include "communication/SystemRequest.h"
#include "simulator/SimulatedHidBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{

// The clock counts CPU time of all threads of the process, so work done off the calling thread is
// included. A reading of 2 s and 500000000 ns gives 2000 + 500 = 2500 ms.
double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The facade on the simulated device (zero latency), linked to it.
CommunicationManager* openLink(benchmark::State& state)
{
    platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
    CommunicationManager* manager = CommunicationManager::instance();
    manager->setCommunicationType(kCommunicationTypeHid);
    manager->changeCommunicationInfo(QString(), new HidConnectionInfo);
    QElapsedTimer timer;
    timer.start();
    // State 0 keeps the wait going, for two seconds at most; any other value ends it, and only 1
    // counts as linked below.
    while (manager->connectState() == 0 && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (manager->connectState() != 1)
        state.SkipWithError("simulated device did not link");
    return manager;
}

void BM_JobRoundTrip(benchmark::State& state)
{
    CommunicationManager* manager = openLink(state);
    // Set by the answer handler and cleared before each send, so a non-null value means the
    // current job has come back.
    SystemRequest* answered = nullptr;
    QObject::connect(manager, &CommunicationManager::evt_recvMessage, manager,
        [&answered](SystemRequest* job) { answered = job; });
    // The link command, as the device layer builds it.
    const unsigned char frame[] = { 0xE0, 0xA2, 0x05, 0x00, 0xB7, 0x00, 0x03, 0x11, 0xAB };

    int failures = 0;
    for (auto _ : state) {
        auto* job = new SystemRequest;
        job->setRequest(new RequestData);
        std::memcpy(job->txBuffer(), frame, sizeof(frame));
        // The copy into the buffer does not carry a length, so the frame's size is set separately.
        job->setTxLen(sizeof(frame));
        answered = nullptr;
        emit manager->evt_sendPacket(job);
        // This blocks until events arrive and has no timeout, so it relies on every job being
        // answered, failed ones included.
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        failures += answered->status() != COMMUNICATION_OK;
        // The request is reached through the job, so it has to be deleted first.
        delete answered->request();
        delete answered;
    }
    state.counters["failed"] = failures;
    delete manager;
}
// Real time is used because this thread mostly sleeps while waiting, which its own CPU time would
// not show.
BENCHMARK(BM_JobRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_IdleOpenLinkCpu(benchmark::State& state)
{
    CommunicationManager* manager = openLink(state);
    double cpuPercentSum = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuMs();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double wallMs
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore)
                  .count();
        // CPU time over wall time: 5 ms used in a 1000 ms sleep adds 0.5. Dividing by the measured
        // wall time allows for a sleep that overruns.
        cpuPercentSum += 100.0 * (processCpuMs() - cpuBefore) / wallMs;
    }
    // kAvgIterations divides the sum by the number of iterations, so the counter reports the mean
    // percentage.
    state.counters["cpu_percent"] = benchmark::Counter(cpuPercentSum, benchmark::Counter::kAvgIterations);
    delete manager;
}
BENCHMARK(BM_IdleOpenLinkCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The link's debug lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left is a mistake and ends
    // the run with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
