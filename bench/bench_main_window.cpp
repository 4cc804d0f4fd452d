// The whole main window: start-up to its first painted frame in fresh
// processes (beside a bare window of the same size), one resize with its
// twelve pages, and the GUI thread's own time to show a read of the whole
// device. Run under a display (Xvfb) in a Release build.
#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/ReplyDispatch.h"
#include "platform/SimulatedDspState.h"
#include "platform/SimulatedHidBackend.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace
{

constexpr int kStartupRuns = 7;
constexpr int kDesignWidth = 1200;
constexpr int kDesignHeight = 700;

// Ends the wait at the first paint of the watched window.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            painted = true;
        return false;
    }
};

void waitForPaint(QWidget* window, const FirstPaint& watch)
{
    QElapsedTimer guard;
    guard.start();
    while (!watch.painted && !guard.hasExpired(10000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The frame reaches the screen once the paint has been flushed.
    QCoreApplication::processEvents();
    Q_UNUSED(window)
}

void polishAll(QWidget* root)
{
    root->ensurePolished();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->ensurePolished();
}

// One start-up, measured inside a fresh process: prints the phases in ms.
int startupChild(int argc, char* argv[], bool full)
{
    QElapsedTimer clock;
    clock.start();
    // Both windows start on the platform settings the application uses.
    CoreRuntime::preparePlatform();
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    qputenv("DSP_HID_BACKEND", "simulated");
    CoreRuntime core;
    qint64 styles = 0;
    qint64 created = 0;
    qint64 polished = 0;
    std::unique_ptr<QWidget> window;
    if (full) {
        loadStyleSheets();
        core.start();
        styles = clock.nsecsElapsed();
        auto* main = new TQ817_MainWindow;
        window.reset(main);
        core.connectWindow(main);
    } else {
        styles = clock.nsecsElapsed();
        window = std::make_unique<QWidget>();
        window->resize(kDesignWidth, kDesignHeight);
    }
    created = clock.nsecsElapsed();
    polishAll(window.get());
    polished = clock.nsecsElapsed();
    FirstPaint watch;
    window->installEventFilter(&watch);
    window->show();
    waitForPaint(window.get(), watch);
    const qint64 painted = clock.nsecsElapsed();
    std::printf("start %.3f\ncreate %.3f\npolish %.3f\npaint %.3f\ntotal %.3f\n", styles / 1e6,
        (created - styles) / 1e6, (polished - created) / 1e6, (painted - polished) / 1e6, painted / 1e6);
    std::fflush(stdout);
    window.reset();
    core.shutdown();
    return 0;
}

struct StartupFigures {
    QVector<double> total, start, create, polish, paint, wall;
};

double median(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

StartupFigures measureStartup(const QString& program, const char* kind)
{
    StartupFigures f;
    for (int i = 0; i < kStartupRuns; ++i) {
        QProcess child;
        QElapsedTimer wall;
        wall.start();
        child.start(program, { QStringLiteral("--startup-child"), QString::fromLatin1(kind) });
        if (!child.waitForFinished(30000))
            continue;
        f.wall.append(wall.nsecsElapsed() / 1e6);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            const double ms = parts[1].toDouble();
            if (parts[0] == "total")
                f.total.append(ms);
            else if (parts[0] == "start")
                f.start.append(ms);
            else if (parts[0] == "create")
                f.create.append(ms);
            else if (parts[0] == "polish")
                f.polish.append(ms);
            else if (parts[0] == "paint")
                f.paint.append(ms);
        }
    }
    return f;
}

void reportStartup(const QString& program)
{
    const StartupFigures full = measureStartup(program, "main");
    const StartupFigures bare = measureStartup(program, "bare");
    std::printf("Start-up to the first painted frame, median of %d fresh processes (ms):\n", kStartupRuns);
    std::printf(
        "  %-12s %8s %8s %8s %8s %8s %8s\n", "", "core", "create", "polish", "paint", "total", "wall");
    auto row = [](const char* name, const StartupFigures& f) {
        std::printf("  %-12s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", name, median(f.start), median(f.create),
            median(f.polish), median(f.paint), median(f.total), median(f.wall));
    };
    row("main window", full);
    row("bare window", bare);
    const double ratio = median(bare.total) > 0 ? median(full.total) / median(bare.total) : 0;
    std::printf("  ratio main/bare (total): %.1f; target: main window total <= 500 ms\n\n", ratio);
    std::fflush(stdout);
}

// The core over a simulated device, the window built and shown as main
// builds it; shared by the two in-process benchmarks.
struct Application {
    CoreRuntime core;
    std::unique_ptr<TQ817_MainWindow> window;

    Application()
    {
        platform::setHidBackend(platform::SimulatedHidBackend::withOneDsp());
        loadStyleSheets();
        core.start();
        window = std::make_unique<TQ817_MainWindow>();
        core.connectWindow(window.get());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        QTest::qWait(200);
    }
    ~Application()
    {
        core.shutdown();
        window.reset();
        platform::setHidBackend(nullptr);
    }
};

Application* application = nullptr;

void BM_ResizeWithTwelvePages(benchmark::State& state)
{
    TQ817_MainWindow* w = application->window.get();
    bool large = false;
    double layoutMs = 0;
    double repaintMs = 0;
    for (auto _ : state) {
        large = !large;
        const QSize target
            = large ? QSize(2 * kDesignWidth, 2 * kDesignHeight) : QSize(kDesignWidth, kDesignHeight);
        QElapsedTimer phase;
        phase.start();
        w->resize(target);
        while (w->size() != target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        layoutMs += phase.nsecsElapsed() / 1e6;
        phase.restart();
        w->repaint();
        repaintMs += phase.nsecsElapsed() / 1e6;
    }
    // Where one resize goes: re-layout of the window and its pages, and the repaint.
    state.counters["layout_ms"] = benchmark::Counter(layoutMs / state.iterations());
    state.counters["repaint_ms"] = benchmark::Counter(repaintMs / state.iterations());
    w->resize(kDesignWidth, kDesignHeight);
    QCoreApplication::processEvents();
}
// The same resize of an empty window: what the platform alone costs (a new
// backing store at each size, the fill of the whole area).
void BM_ResizeBareWindow(benchmark::State& state)
{
    QWidget bare;
    bare.resize(kDesignWidth, kDesignHeight);
    bare.show();
    if (!QTest::qWaitForWindowExposed(&bare))
        qWarning("bare window not exposed");
    bool large = false;
    for (auto _ : state) {
        large = !large;
        const QSize target
            = large ? QSize(2 * kDesignWidth, 2 * kDesignHeight) : QSize(kDesignWidth, kDesignHeight);
        bare.resize(target);
        while (bare.size() != target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        bare.repaint();
    }
}
BENCHMARK(BM_ResizeBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

BENCHMARK(BM_ResizeWithTwelvePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// What a read of the whole device hands the GUI thread: the configuration
// block, the system block and twelve channel records, as the device layer
// builds them (its own time is not in this figure).
QVector<RequestData*> readAllReplies()
{
    platform::SimulatedDspState device;
    QVector<RequestData*> out;
    auto reply = [&](int attrId, int module, const QByteArray& record) {
        auto* r = new RequestData;
        r->attrId = attrId;
        r->command = kCommandRead;
        UiReply up;
        up.replyKind = kReplyRecord;
        up.recordModule = module;
        up.record = record;
        applyUiReply(*r, up);
        out.append(r);
    };
    reply(ATTR_DEVICE_CONFIG, 0, device.configBlock());
    for (int module = 0; module <= 12; ++module)
        reply(ATTR_MODULE_INFO, module, device.moduleRecord(module));
    return out;
}

void BM_ReadAllShown(benchmark::State& state)
{
    TQ817_MainWindow* w = application->window.get();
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

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--startup-child") == 0)
        return startupChild(1, argv, qstrcmp(argv[2], "main") == 0);

    reportStartup(QString::fromLocal8Bit(argv[0]));

    CoreRuntime::preparePlatform();
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    {
        Application running;
        application = &running;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        application = nullptr;
    }
    return 0;
}
