// The whole main window, each figure beside its anchor measured in the same
// run: start-up to the first painted frame in fresh processes (wall, CPU,
// peak RSS) beside a bare window of the same size, the longest GUI-thread
// stall of a first view (channel page, routing page) beside later views, a
// PEQ pass on a group of twelve, one resize with the twelve pages beside a
// bare window, the longest event of the first second while the rest of the
// window is built, the GUI thread's time to show a read of the whole device,
// and the wake-ups of the idle, linked process. Run under a display (Xvfb) in a
// Release build, best pinned (taskset) on a quiet machine. The windows scale
// to the screen's density: at Xvfb's default of 100 dpi Qt draws them at
// 1.04, so give it -dpi 96 for a desktop at 100 %.
#include "app/CoreRuntime.h"
#include "app/Startup.h"
#include "bench/support_process.h"
#include "device/AttributeTable.h"
#include "device/SystemMessages.h"
#include "platform/X11Desktop.h"
#include "simulator/SimulatedDspState.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/EventCount.h"
#include "tests/support/MainWindowRecords.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/input/WidgetRouteSetting.h"
#include "ui/shell/LatePageBuilder.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QX11Info>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace
{

constexpr int kStartupRuns = 15;
constexpr int kDesignWidth = 1200;
constexpr int kDesignHeight = 700;
constexpr double kTwoFramesMs = 33.0;
constexpr int kSettleMs = 3000;

// The application object times every event the GUI thread hands out at the
// top level: the longest is the longest it kept input waiting. Qt calls
// notify() in every thread with an event loop; the transport's and the
// device layer's events (the transport sleeps between spaced writes) are
// not the GUI thread's.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    qint64 worstNs = 0;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        worstNs = std::max(worstNs, clock.nsecsElapsed());
        --m_depth;
        return done;
    }

private:
    int m_depth = 0; // GUI thread only
};

TimedApplication* timedApp()
{
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

double median(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const QVector<double>& v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.cbegin(), v.cend());
}

double ratio(double figure, double anchor)
{
    return anchor > 0 ? figure / anchor : 0;
}

double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Returns once the display server has handled every request sent so far,
// as QXcbConnection::sync() does, without handling any event meanwhile.
void displayRoundTrip()
{
    if (!QX11Info::isPlatformX11())
        return;
    xcb_connection_t* connection = QX11Info::connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The resident set as the kernel counts it now: total, anonymous memory
// (the heap, pixel buffers) and pages of mapped files (libraries, fonts).
struct ResidentSet {
    double totalMb = 0, anonMb = 0, fileMb = 0;
};

ResidentSet residentSet()
{
    ResidentSet set;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return set;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        const double mb = parts[1].toDouble() / 1024.0; // kilobytes
        if (parts[0] == "VmRSS:")
            set.totalMb = mb;
        else if (parts[0] == "RssAnon:")
            set.anonMb = mb;
        else if (parts[0] == "RssFile:")
            set.fileMb = mb;
    }
    return set;
}

// Prints the start-up's figures once the window's first frame has been
// painted, flushed and taken by the display server, then ends the event
// loop: nothing the window does after its first frame is counted (the main
// window's focus and activation repaint). Given a settling time, it also
// prints the resident set and the heap that long after the first frame.
class FirstFrameReport : public QObject
{
public:
    FirstFrameReport(QWidget* window, const QElapsedTimer& clock, int settleMs)
        : QObject(window)
        , m_clock(clock)
        , m_settleMs(settleMs)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The window is painted and its frame flushed in one event; the
        // report runs right after it, ahead of whatever else was posted
        // meanwhile: filters installed later see the paint first (the
        // program sets its icon once the frame is out), and what they post
        // is after the first frame.
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QCoreApplication::postEvent(this, new QEvent(kReportEvent), Qt::HighEventPriority);
        }
        return false;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kReportEvent)
            return QObject::event(event);
        report();
        return true;
    }

private:
    static constexpr QEvent::Type kReportEvent = QEvent::User;

    void report()
    {
        displayRoundTrip();
        std::printf("total %.3f\ncpu %.3f\nrss %.3f\nat %.3f\n", m_clock.nsecsElapsed() / 1e6, processCpuMs(),
            peakRssMb(), monotonicMs());
        std::fflush(stdout);
        if (m_settleMs <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        QTimer::singleShot(m_settleMs, this, [] {
            const ResidentSet set = residentSet();
            const struct mallinfo2 heap = mallinfo2();
            // Small blocks are objects, strings, style data; blocks the
            // allocator maps on their own are mostly pixel buffers.
            std::printf("settled %.3f\nanon %.3f\nfile %.3f\nheap_small %.3f\nheap_mapped %.3f\n",
                set.totalMb, set.anonMb, set.fileMb, double(heap.uordblks) / 1048576.0,
                double(heap.hblkhd) / 1048576.0);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

    const QElapsedTimer& m_clock;
    const int m_settleMs;
    bool m_painted = false;
};

// One start-up, measured inside a fresh process: the program's own, or a
// bare window of the same size on the same process settings (the GL line
// included).
int startupChild(int argc, char* argv[], bool full, int settleMs)
{
    QElapsedTimer clock;
    clock.start();
    if (full) {
        qputenv("DSP_HID_BACKEND", "simulated");
        return runApplication(argc, argv, [&clock, settleMs] {
            auto window = std::make_unique<TQ817_MainWindow>();
            new FirstFrameReport(window.get(), clock, settleMs);
            return window;
        });
    }
    // As the program holds the display over its two connections.
    platform::X11DisplayHold display;
    prepareProcess();
    QApplication app(argc, argv);
    display.release();
    QWidget window;
    window.resize(kDesignWidth, kDesignHeight);
    new FirstFrameReport(&window, clock, settleMs);
    window.show();
    return app.exec();
}

struct StartupFigures {
    QVector<double> total, cpu, rss, wall;
    QVector<double> settled, anon, file, heapSmall, heapMapped;
    int failed = 0; // children that crashed, failed or hung
};

// scale: the QT_SCALE_FACTOR the child runs at, none when empty.
void runStartupChild(
    const QString& program, const char* kind, const QByteArray& scale, int settleMs, StartupFigures& f)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!scale.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    child.setProcessEnvironment(environment);
    // Wall time runs from the launch to the child's first frame; its
    // shutdown is not in it.
    const double launchedAt = monotonicMs();
    child.start(
        program, { QStringLiteral("--startup-child"), QString::fromLatin1(kind), QString::number(settleMs) });
    if (!child.waitForFinished(30000 + settleMs)) {
        ++f.failed;
        std::fprintf(stderr, "start-up child %s did not end\n", kind);
        return;
    }
    // A child that crashed is counted and named, not only missing from the medians.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ++f.failed;
        std::fprintf(stderr, "start-up child %s ended abnormally (%s, code %d): %s\n", kind,
            child.exitStatus() == QProcess::CrashExit ? "crashed" : "exit", child.exitCode(),
            child.readAllStandardError().right(2000).constData());
    }
    const std::map<QByteArray, QVector<double>*> figures = { { "total", &f.total }, { "cpu", &f.cpu },
        { "rss", &f.rss }, { "settled", &f.settled }, { "anon", &f.anon }, { "file", &f.file },
        { "heap_small", &f.heapSmall }, { "heap_mapped", &f.heapMapped } };
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const double value = parts[1].toDouble();
        if (parts[0] == "at")
            f.wall.append(value - launchedAt);
        else if (const auto it = figures.find(parts[0]); it != figures.end())
            it->second->append(value);
    }
}

// Main and bare start-ups alternate, so both see the same machine.
struct StartupRun {
    StartupFigures main, bare;
};

// The start-ups by scale factor (1 for none): 1x, and two factors a
// desktop gives, which above 1x draw the window and its pictures in more
// pixels.
const char* const kStartupScales[] = { "1", "1.5", "2" };

std::map<QByteArray, StartupRun>& startupRuns()
{
    static std::map<QByteArray, StartupRun> runs;
    return runs;
}

StartupRun& settledRun()
{
    static StartupRun run;
    return run;
}

// Settled: the deferred build and the painting ahead are done by then.
constexpr int kSettledAfterMs = 6000;
constexpr int kSettledRuns = 3;

// Run before this process makes its own application, so that the children
// start on a quiet machine.
void measureStartups(const QString& program)
{
    for (int i = 0; i < kStartupRuns; ++i) {
        for (const char* scale : kStartupScales) {
            StartupRun& run = startupRuns()[scale];
            const QByteArray factor = qstrcmp(scale, "1") == 0 ? QByteArray() : QByteArray(scale);
            runStartupChild(program, "main", factor, 0, run.main);
            runStartupChild(program, "bare", factor, 0, run.bare);
        }
    }
}

void measureSettled(const QString& program)
{
    StartupRun& run = settledRun();
    for (int i = 0; i < kSettledRuns; ++i) {
        runStartupChild(program, "main", QByteArray(), kSettledAfterMs, run.main);
        runStartupChild(program, "bare", QByteArray(), kSettledAfterMs, run.bare);
    }
}

void reportAgainstAnchor(benchmark::State& state, const char* unit, double figure, double anchor)
{
    state.counters[std::string("main_") + unit] = figure;
    state.counters[std::string("bare_") + unit] = anchor;
    state.counters["ratio"] = ratio(figure, anchor);
}

void reportFailures(benchmark::State& state, const StartupRun& run)
{
    state.counters["children_failed"] = run.main.failed + run.bare.failed;
}

// Arg: the scale factor in hundredths.
const StartupRun& startupRunAt(const benchmark::State& state)
{
    const QByteArray scale = QByteArray::number(state.range(0) / 100.0);
    return startupRuns()[scale];
}

void BM_StartupWall(benchmark::State& state)
{
    const StartupRun& run = startupRunAt(state);
    for (auto _ : state)
        state.SetIterationTime(median(run.main.wall) / 1e3);
    reportAgainstAnchor(state, "ms", median(run.main.wall), median(run.bare.wall));
    reportFailures(state, run);
}
BENCHMARK(BM_StartupWall)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_StartupCpu(benchmark::State& state)
{
    const StartupRun& run = startupRunAt(state);
    for (auto _ : state)
        state.SetIterationTime(median(run.main.cpu) / 1e3);
    reportAgainstAnchor(state, "ms", median(run.main.cpu), median(run.bare.cpu));
}
BENCHMARK(BM_StartupCpu)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Peak RSS at the first frame; above 1x also the main window's growth over
// its own 1x figure, beside what the larger frame and backgrounds must take
// (10.7 MB for each extra screenful of the design size's pixels, plus 2 MB).
void BM_StartupPeakRss(benchmark::State& state)
{
    const StartupRun& run = startupRunAt(state);
    for (auto _ : state)
        state.SetIterationTime(0);
    reportAgainstAnchor(state, "mb", median(run.main.rss), median(run.bare.rss));
    const double scale = state.range(0) / 100.0;
    const StartupRun& at1x = startupRuns()["1"];
    state.counters["above_1x_mb"] = median(run.main.rss) - median(at1x.main.rss);
    state.counters["above_1x_limit_mb"] = 10.7 * (scale * scale - 1) + 2;
}
BENCHMARK(BM_StartupPeakRss)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Above 1x: the main window's start-up beside its own at 1x.
void BM_StartupScaleCost(benchmark::State& state)
{
    const StartupRun& run = startupRunAt(state);
    const StartupRun& at1x = startupRuns()["1"];
    for (auto _ : state)
        state.SetIterationTime(median(run.main.wall) / 1e3);
    state.counters["wall_of_1x"] = ratio(median(run.main.wall), median(at1x.main.wall));
    state.counters["cpu_of_1x"] = ratio(median(run.main.cpu), median(at1x.main.cpu));
    state.counters["bare_wall_of_1x"] = ratio(median(run.bare.wall), median(at1x.bare.wall));
}
BENCHMARK(BM_StartupScaleCost)
    ->Arg(150)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The resident set once the window has settled (the pages built behind
// the first, painted ahead), median of three start-ups of each window;
// beside it how it splits, for both.
void BM_SettledRss(benchmark::State& state)
{
    const StartupRun& run = settledRun();
    for (auto _ : state)
        state.SetIterationTime(0);
    reportAgainstAnchor(state, "mb", median(run.main.settled), median(run.bare.settled));
    reportFailures(state, run);
    state.counters["main_anon_mb"] = median(run.main.anon);
    state.counters["bare_anon_mb"] = median(run.bare.anon);
    state.counters["main_file_mb"] = median(run.main.file);
    state.counters["bare_file_mb"] = median(run.bare.file);
    state.counters["main_heap_small_mb"] = median(run.main.heapSmall);
    state.counters["bare_heap_small_mb"] = median(run.bare.heapSmall);
    state.counters["main_heap_mapped_mb"] = median(run.main.heapMapped);
    state.counters["bare_heap_mapped_mb"] = median(run.bare.heapMapped);
}
BENCHMARK(BM_SettledRss)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The core over a simulated device, the window built and shown as main
// builds it, left to settle; each benchmark that needs first views makes its
// own.
struct Application {
    CoreRuntime core;
    std::unique_ptr<TQ817_MainWindow> window;
    double settleWorstMs = 0; // the longest event while the window settled

    // Shown and settled for settleMs; with 0, back at the window's first
    // painted frame.
    explicit Application(int settleMs = kSettleMs)
    {
        platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
        core.start();
        window = std::make_unique<TQ817_MainWindow>();
        core.connectWindow(window.get());
        EventCount paints(QEvent::Paint);
        window->installEventFilter(&paints);
        window->show();
        if (!waitForEvents([&] { return paints.count > 0; }, 10000))
            qWarning("main window not painted");
        window->removeEventFilter(&paints);
        timedApp()->worstNs = 0;
        waitForEvents([] { return false; }, settleMs);
        settleWorstMs = timedApp()->worstNs / 1e6;
    }
    ~Application()
    {
        core.shutdown();
        window.reset();
        platform::setHidBackend(nullptr);
    }

    bool link()
    {
        emit window->evt_systemFunc(makeRequest(SYSTEM_FUNC_CONNECT, 0), false);
        if (!waitForEvents([&] { return window->titleBar()->isConnected(); }, 10000))
            return false;
        // The read of the whole device that follows the link.
        waitForEvents([] { return false; }, 1000);
        return true;
    }
};

// A view, from the trigger until the widget has been painted and the events
// that follow have run: the longest GUI-thread event, and the GUI thread's
// CPU time, which other work on a busy machine does not stretch.
struct ViewCost {
    QVector<double> stallMs, cpuMs;
};

void viewUntilPainted(QWidget* shown, const std::function<void()>& trigger, ViewCost& cost)
{
    EventCount watch(QEvent::Paint);
    shown->installEventFilter(&watch);
    timedApp()->worstNs = 0;
    const double cpuFrom = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    trigger();
    const qint64 triggerNs = clock.nsecsElapsed();
    waitForEvents([&] { return watch.count > 0; }, 5000);
    waitForEvents([] { return false; }, 100);
    shown->removeEventFilter(&watch);
    cost.stallMs.append(std::max(triggerNs, timedApp()->worstNs) / 1e6);
    cost.cpuMs.append(threadCpuMs() - cpuFrom);
}

void reportStall(benchmark::State& state, const ViewCost& first, const ViewCost& later, double settleWorstMs)
{
    state.counters["first_worst_ms"] = worst(first.stallMs);
    state.counters["later_median_ms"] = median(later.stallMs);
    state.counters["ratio"] = ratio(worst(first.stallMs), median(later.stallMs));
    state.counters["of_two_frames"] = worst(first.stallMs) / kTwoFramesMs;
    state.counters["first_cpu_worst_ms"] = worst(first.cpuMs);
    state.counters["later_cpu_median_ms"] = median(later.cpuMs);
    state.counters["cpu_ratio"] = ratio(worst(first.cpuMs), median(later.cpuMs));
    state.counters["settle_worst_ms"] = settleWorstMs;
}

// The eleven hidden channel pages, each shown for the first time, then
// each again; linked: after the read of the whole device that follows a link.
void BM_FirstViewChannelPage(benchmark::State& state)
{
    for (auto _ : state) {
        Application app;
        TQ817_MainWindow* w = app.window.get();
        if (state.range(0) != 0 && !app.link()) {
            state.SkipWithError("no link");
            return;
        }
        ViewCost first, later;
        for (int pass = 0; pass < 2; ++pass) {
            for (int c = 2; c <= 12; ++c)
                viewUntilPainted(
                    w->buildPageIfMissing(c), [&] { w->on_channelChecked(c); }, pass == 0 ? first : later);
        }
        state.SetIterationTime(worst(first.stallMs) / 1e3);
        reportStall(state, first, later, app.settleWorstMs);
    }
}
BENCHMARK(BM_FirstViewChannelPage)
    ->ArgName("linked")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The routing page opened for the first time, then again; linked: after
// the read of the whole device that follows a link.
void BM_FirstOpenRoutingPage(benchmark::State& state)
{
    for (auto _ : state) {
        Application app;
        TQ817_MainWindow* w = app.window.get();
        if (state.range(0) != 0 && !app.link()) {
            state.SkipWithError("no link");
            return;
        }
        ViewCost first, later, back;
        for (int open = 0; open < 6; ++open) {
            viewUntilPainted(
                w->routingPage(), [&] { w->on_routeSwitch(true); }, open == 0 ? first : later);
            viewUntilPainted(
                w->selectedPage(), [&] { w->on_routeSwitch(false); }, back);
        }
        state.SetIterationTime(worst(first.stallMs) / 1e3);
        reportStall(state, first, later, app.settleWorstMs);
    }
}
BENCHMARK(BM_FirstOpenRoutingPage)
    ->ArgName("linked")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The PEQ pass switched on a page whose channel leads a group of all
// twelve, on a linked device: the longest event until the writes are out.
void BM_PeqPassGroupOfTwelve(benchmark::State& state)
{
    for (auto _ : state) {
        Application app;
        TQ817_MainWindow* w = app.window.get();
        if (!app.link()) {
            state.SkipWithError("no link");
            return;
        }
        unsigned char matrix[24] = {};
        matrix[0] = 0xFF;
        matrix[1] = 0x0F;
        w->bottomPanel()->channelPanel()->applyLinkMatrix(matrix);
        PushButtonSwitch* pass = w->buildPageIfMissing(1)->curveConfig()->passSwitch();
        QVector<double> stalls;
        for (int i = 0; i < 2; ++i) {
            timedApp()->worstNs = 0;
            QTest::mouseClick(pass, Qt::LeftButton);
            waitForEvents([] { return false; }, 1500);
            stalls.append(timedApp()->worstNs / 1e6);
        }
        state.SetIterationTime(worst(stalls) / 1e3);
        state.counters["worst_ms"] = worst(stalls);
        state.counters["of_two_frames"] = worst(stalls) / kTwoFramesMs;
    }
}
BENCHMARK(BM_PeqPassGroupOfTwelve)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The resize rows' anchor: a bare window of the design size, shown.
void showBareWindow(QWidget& bare)
{
    bare.resize(kDesignWidth, kDesignHeight);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare))
        qWarning("bare window not exposed");
}

// A window resized to target and repainted; the times of the two phases.
void resizeOnce(QWidget* w, const QSize& target, double& layoutMs, double& repaintMs)
{
    QElapsedTimer phase;
    phase.start();
    w->resize(target);
    waitForEvents([&] { return w->size() == target; }, 5000);
    layoutMs = phase.nsecsElapsed() / 1e6;
    phase.restart();
    w->repaint();
    // The frame is shown once the display server has taken it; without the
    // round trip its work is paid by whichever window is resized next.
    QGuiApplication::sync();
    repaintMs = phase.nsecsElapsed() / 1e6;
}

// 1200x700 <-> 2400x1400 with the twelve pages, each step beside the same
// step of a bare window (a new backing store at each size, the fill of the
// whole area).
void BM_ResizeWithTwelvePages(benchmark::State& state)
{
    Application app;
    TQ817_MainWindow* w = app.window.get();
    QWidget bare;
    showBareWindow(bare);
    const QSize small(kDesignWidth, kDesignHeight);
    const QSize large(2 * kDesignWidth, 2 * kDesignHeight);
    QVector<double> grow, shrink, bareGrow, bareShrink, layout, steps;
    for (auto _ : state) {
        double layoutMs = 0, repaintMs = 0;
        resizeOnce(w, large, layoutMs, repaintMs);
        grow.append(layoutMs + repaintMs);
        layout.append(layoutMs);
        resizeOnce(&bare, large, layoutMs, repaintMs);
        bareGrow.append(layoutMs + repaintMs);
        resizeOnce(w, small, layoutMs, repaintMs);
        shrink.append(layoutMs + repaintMs);
        layout.append(layoutMs);
        resizeOnce(&bare, small, layoutMs, repaintMs);
        bareShrink.append(layoutMs + repaintMs);
        steps << grow.last() << shrink.last();
        state.SetIterationTime((grow.last() + shrink.last()) / 2e3);
    }
    state.counters["worst_step_ms"] = worst(steps);
    state.counters["of_two_frames"] = worst(steps) / kTwoFramesMs;
    state.counters["grow_ms"] = median(grow);
    state.counters["bare_grow_ms"] = median(bareGrow);
    state.counters["grow_ratio"] = ratio(median(grow), median(bareGrow));
    state.counters["shrink_ms"] = median(shrink);
    state.counters["bare_shrink_ms"] = median(bareShrink);
    state.counters["shrink_ratio"] = ratio(median(shrink), median(bareShrink));
    state.counters["layout_ms"] = median(layout);
}
BENCHMARK(BM_ResizeWithTwelvePages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A drag of the window's edge: 20 steps from 1200x700 to 2400x1400, each
// size one the window has not had (a round starts a few pixels off the
// others'), so every per-size picture and grid is made at each step; the
// bare window takes the same sizes. Back to 1200x700 between rounds, not
// timed.
void BM_ResizeDragDistinctSizes(benchmark::State& state)
{
    Application app;
    TQ817_MainWindow* w = app.window.get();
    QWidget bare;
    showBareWindow(bare);
    const QSize small(kDesignWidth, kDesignHeight);
    constexpr int kSteps = 20;
    QVector<double> steps, bareSteps;
    int round = 0;
    for (auto _ : state) {
        double layoutMs = 0, repaintMs = 0, roundMs = 0;
        for (int i = 1; i <= kSteps; ++i) {
            const QSize size(kDesignWidth + kDesignWidth * i / kSteps - 7 * round,
                kDesignHeight + kDesignHeight * i / kSteps - 4 * round);
            resizeOnce(w, size, layoutMs, repaintMs);
            steps.append(layoutMs + repaintMs);
            roundMs += steps.last();
            resizeOnce(&bare, size, layoutMs, repaintMs);
            bareSteps.append(layoutMs + repaintMs);
        }
        resizeOnce(w, small, layoutMs, repaintMs);
        resizeOnce(&bare, small, layoutMs, repaintMs);
        ++round;
        state.SetIterationTime(roundMs / kSteps / 1e3);
    }
    state.counters["step_ms"] = median(steps);
    state.counters["worst_step_ms"] = worst(steps);
    state.counters["bare_step_ms"] = median(bareSteps);
    state.counters["bare_worst_ms"] = worst(bareSteps);
    state.counters["step_ratio"] = ratio(median(steps), median(bareSteps));
    state.counters["worst_ratio"] = ratio(worst(steps), worst(bareSteps));
    state.counters["of_two_frames"] = worst(steps) / kTwoFramesMs;
}
BENCHMARK(BM_ResizeDragDistinctSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The first second after the window shows: a click on a channel button
// (0), on the connect button (1) or a key (2) at each delay after the first
// frame, while the rest of the window is still being built, and the longest
// GUI-thread event from the action until its effects (a link's read of the
// whole device among them) have been handled.
void BM_FirstSecondAnswers(benchmark::State& state)
{
    const int action = int(state.range(0));
    static const int kDelaysMs[] = { 0, 100, 200, 400, 700 };
    for (auto _ : state) {
        QVector<double> worstAt;
        for (int delayMs : kDelaysMs) {
            Application app(delayMs);
            TQ817_MainWindow* w = app.window.get();
            timedApp()->worstNs = 0;
            QElapsedTimer clock;
            clock.start();
            if (action == 0)
                QTest::mouseClick(
                    w->bottomPanel()->channelPanel()->strip(7)->channelButton(), Qt::LeftButton);
            else if (action == 1)
                QTest::mouseClick(w->titleBar()->connectButtonWidget(), Qt::LeftButton);
            else
                QTest::keyClick(w, Qt::Key_Right);
            const qint64 actionNs = clock.nsecsElapsed();
            waitForEvents([] { return false; }, action == 1 ? 1500 : 300);
            worstAt.append(std::max(actionNs, timedApp()->worstNs) / 1e6);
            state.counters[QStringLiteral("at_%1ms").arg(delayMs).toStdString()] = worstAt.last();
        }
        state.SetIterationTime(worst(worstAt) / 1e3);
        state.counters["worst_ms"] = worst(worstAt);
        state.counters["of_two_frames"] = worst(worstAt) / kTwoFramesMs;
    }
}
BENCHMARK(BM_FirstSecondAnswers)
    ->ArgName("action")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The build after the first frame: the longest of its pieces (the longest
// GUI-thread event until it is done) and how long it takes.
void BM_LateBuildPieces(benchmark::State& state)
{
    for (auto _ : state) {
        Application app(0);
        TQ817_MainWindow* w = app.window.get();
        timedApp()->worstNs = 0;
        QElapsedTimer clock;
        clock.start();
        waitForEvents([&] { return w->latePages()->finished(); }, 20000);
        const double doneMs = clock.nsecsElapsed() / 1e6;
        const double worstMs = timedApp()->worstNs / 1e6;
        state.SetIterationTime(worstMs / 1e3);
        state.counters["pieces"] = w->latePages()->pieceCount();
        state.counters["worst_piece_ms"] = worstMs;
        state.counters["done_after_ms"] = doneMs;
    }
}
BENCHMARK(BM_LateBuildPieces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// What a read of the whole device hands the GUI thread: the configuration
// block, the system block and twelve channel records, as the device layer
// builds them (its own time is not in this figure).
QVector<RequestData*> readAllReplies()
{
    platform::SimulatedDspState device;
    QVector<RequestData*> out;
    out.append(mwtest::recordReply(ATTR_DEVICE_CONFIG, 0, device.configBlock()));
    for (int module = 0; module <= 12; ++module)
        out.append(mwtest::recordReply(ATTR_MODULE_INFO, module, device.moduleRecord(module)));
    return out;
}

void BM_ReadAllShown(benchmark::State& state)
{
    Application app;
    TQ817_MainWindow* w = app.window.get();
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QVector<RequestData*> replies = readAllReplies();
        state.ResumeTiming();
        for (RequestData* r : replies) {
            QElapsedTimer one;
            one.start();
            w->on_updateUi(r);
            worstMs = std::max(worstMs, one.nsecsElapsed() / 1e6);
        }
        // The pages are shown once the queued repaints have run.
        QCoreApplication::processEvents();
    }
    state.counters["worst_reply_ms"] = worstMs;
}
BENCHMARK(BM_ReadAllShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

double wakeupsPerSecond(int seconds)
{
    const qint64 before = processWakeups();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return double(processWakeups() - before) / seconds;
}

// Until the window just shown has been painted (given none, until the
// display server has taken the hide) and the events the change brought
// (the window manager's focus changes, the repaint of every widget) have
// run: they belong to the change, not to the idle time.
void settleAfterChange(QWidget* shown)
{
    if (shown) {
        static_cast<void>(QTest::qWaitForWindowExposed(shown));
        EventCount watch(QEvent::Paint);
        shown->installEventFilter(&watch);
        shown->update();
        waitForEvents([&] { return watch.count > 0; }, 5000);
        shown->removeEventFilter(&watch);
    }
    QGuiApplication::sync();
    waitForEvents([] { return false; }, 1000);
}

// Linked and idle with the window shown but another window focused, beside
// the same process with its window hidden: the heartbeat and what the
// core needs. Runs alternate, each after the change of the window has
// settled; the worst run counts.
void BM_IdleLinkedUnfocused(benchmark::State& state)
{
    constexpr int kSeconds = 10;
    constexpr int kRuns = 3;
    Application app;
    TQ817_MainWindow* w = app.window.get();
    if (!app.link()) {
        state.SkipWithError("no link");
        return;
    }
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    // Best effort: without a window manager no window becomes active.
    static_cast<void>(QTest::qWaitForWindowActive(&other));
    settleAfterChange(w);
    QVector<double> shown, hidden;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            shown.append(wakeupsPerSecond(kSeconds));
            w->hide();
            settleAfterChange(nullptr);
            hidden.append(wakeupsPerSecond(kSeconds));
            w->show();
            other.activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(&other));
            settleAfterChange(w);
        }
        state.SetIterationTime(kSeconds * kRuns * 2);
    }
    state.counters["wakeups_per_s_worst"] = worst(shown);
    state.counters["wakeups_per_s_median"] = median(shown);
    state.counters["hidden_per_s_median"] = median(hidden);
    state.counters["ratio"] = ratio(median(shown), median(hidden));
    state.counters["still_linked"] = w->titleBar()->isConnected() ? 1 : 0;
}
BENCHMARK(BM_IdleLinkedUnfocused)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--startup-child") == 0)
        return startupChild(1, argv, qstrcmp(argv[2], "main") == 0, argc >= 4 ? std::atoi(argv[3]) : 0);
    // Connected while the children start and end, as a desktop's window
    // manager is: a server left without clients between two children resets,
    // and the next child's connection made meanwhile is refused.
    const platform::X11DisplayHold display;
    // The window's benchmarks run on the application's settings.
    prepareProcess();

    // Only when a start-up benchmark is among those asked for.
    bool startups = true;
    bool settled = true;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--benchmark_filter=", 19) == 0) {
            startups = QByteArray(argv[i] + 19).contains("Startup");
            settled = QByteArray(argv[i] + 19).contains("SettledRss");
        }
    }
    benchmark::Initialize(&argc, argv);
    if (startups)
        measureStartups(QString::fromLocal8Bit(argv[0]));
    if (settled)
        measureSettled(QString::fromLocal8Bit(argv[0]));

    CoreRuntime::readConfiguration();
    TimedApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    loadStyleSheets();
    // The link's debug lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
