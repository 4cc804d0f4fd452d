// The EQ editor's two hot paths: repainting one canvas while every channel
// is overlaid, and a band dragged through the whole stack to the device,
// whose writes the device layer thins to one per coalescing window.
#include "app/CoreRuntime.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/ChannelRecord.h"
#include "device/DeviceTiming.h"
#include "device/SystemMessages.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "tests/support/CoreHarness.h"
#include "tests/support/CurvePage.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/TQ817_MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int kChannels = 12;
constexpr int kMoves = 100;
constexpr int kDragMs = 1000;
constexpr int kHoldMs = 200;
constexpr int kSliceMs = 5; // the drag's pacing watches the clock

using curvepage::sendMouse;

// One channel's canvas and band panel as a page builds and wires them, its
// curve carrying some shape.
struct Page : curvepage::PageStandIn {
    Page(int channel, QWidget* parent)
        : PageStandIn(channel, parent)
    {
        CurveDataManager* curves = CurveDataManager::instance();
        curves->updatePoint(
            channel, LPF_POINT_KEY, kLowPassPointId, CURVE_LOW_PASS_24, 0.64f, 0, 12000, 0, 0, 3);
        curves->updatePoint(
            channel, HPF_POINT_KEY, kHighPassPointId, CURVE_HIGH_PASS_24, 0.64f, 0, 60, 0, 0, 3);
        for (int band = 1; band <= 31; band += 3)
            curves->updatePoint(channel, band, 0, CURVE_PEAK, 1.0f + band % 4,
                (band % 7) - 3.0f + channel * 0.1f, defaultBandFreqHz(band), 0, 0, 0);
    }
};

void BM_CanvasRepaint(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const bool watermark = state.range(1) != 0;
    const int overlaid = static_cast<int>(state.range(2));
    // A drag changes the canvas's own curve before every repaint; other
    // repaints (exposes, a pass switch elsewhere) change nothing it shows.
    const bool changed = state.range(3) != 0;
    // The app repaints only the shown page. Rendering a hidden one makes
    // QWidget::render lay out and polish the whole hidden window first, a
    // cost of the benchmark's set-up rather than of the canvas; both kept.
    const bool shown = state.range(4) != 0;
    CurveDataManager::instance()->reset();
    QWidget host;
    std::vector<std::unique_ptr<Page>> pages;
    for (int ch = 1; ch <= kChannels; ++ch)
        pages.push_back(std::make_unique<Page>(ch, &host));
    overlayChannels.clear();
    for (int ch = 1; ch <= overlaid; ++ch)
        overlayChannels << ch;
    const QSize size(970 * scale, 173 * scale);
    for (auto& page : pages) {
        page->resize(size.width() + 40, size.height() + 320);
        page->frame->resize(size);
        page->frame->canvas()->resize(size);
        page->frame->canvas()->setupGeometry();
    }
    WidgetOnPainting* canvas = pages.front()->frame->canvas();
    if (shown) {
        host.resize(size.width() + 40, size.height() + 320);
        host.show();
        QCoreApplication::processEvents();
    }
    canvas->setPassWatermark(watermark ? 1 : 0);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    canvas->render(&image); // the first paint after a size change sets up once
    CurveDataManager* curves = CurveDataManager::instance();
    float gain = 0.0f;
    const int rendersBefore = canvas->frameRenders();
    for (auto _ : state) {
        if (changed) {
            gain = gain > 5.0f ? -5.0f : gain + 0.5f;
            curves->updatePoint(1, 18, 0, CURVE_PEAK, 1.0f, gain, 1000.0f, 0, 0, 0);
        }
        canvas->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["setups"] = canvas->setupCount();
    state.counters["redraws"] = canvas->frameRenders() - rendersBefore;
    overlayChannels.clear();
}
BENCHMARK(BM_CanvasRepaint)
    ->ArgsProduct({ { 1, 2 }, { 0, 1 }, { kChannels }, { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "scale", "watermark", "overlaid", "changed", "shown" })
    ->Unit(benchmark::kMillisecond);

// A band dragged on channel 1 with every channel overlaid, its GUI time a
// step (the move and the canvas repaint), in blocks that alternate a group
// of all twelve, the same drag unlinked, and a plain antialiased painter
// stroking twelve polylines of the same size into the same image.
void BM_LinkedDragRepaint(benchmark::State& state)
{
    constexpr int kBlockSteps = 20;
    CurveDataManager* curves = CurveDataManager::instance();
    curves->reset();
    QWidget host;
    std::vector<std::unique_ptr<Page>> pages;
    for (int ch = 1; ch <= kChannels; ++ch)
        pages.push_back(std::make_unique<Page>(ch, &host));
    overlayChannels.clear();
    for (int ch = 1; ch <= kChannels; ++ch)
        overlayChannels << ch;
    const QSize size(970, 173);
    for (auto& page : pages) {
        page->resize(size.width() + 40, size.height() + 320);
        page->frame->resize(size);
        page->frame->canvas()->resize(size);
        page->frame->canvas()->setupGeometry();
    }
    host.resize(size.width() + 40, size.height() + 320);
    host.show();
    QCoreApplication::processEvents();
    WidgetOnPainting* canvas = pages.front()->frame->canvas();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    canvas->render(&image);
    PushButtonEQ* button = canvas->pointButton(18);
    QVector<QPolygonF> plain;
    for (int ch = 1; ch <= kChannels; ++ch)
        plain.append(curves->curveData(ch)->curvePolygon());

    auto dragBlock = [&](bool linked) {
        if (linked) {
            for (int ch = 1; ch <= kChannels; ++ch)
                curves->setLink(ch, 1);
        } else {
            curves->clearGroups();
        }
        QElapsedTimer clock;
        const QPoint start = button->mapToGlobal(QPoint(8, 8));
        sendMouse(button, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        clock.start();
        for (int i = 1; i <= kBlockSteps; ++i) {
            const QPoint at = start + QPoint((i % 2) ? 6 : -6, (i % 4) < 2 ? -5 : 5);
            sendMouse(button, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            canvas->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        const qint64 ns = clock.nsecsElapsed();
        sendMouse(button, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        return ns / 1e6 / kBlockSteps;
    };
    auto plainBlock = [&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= kBlockSteps; ++i) {
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            for (int ch = 0; ch < kChannels; ++ch) {
                painter.setPen(
                    QPen(QColor(channelColors[ch]), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.drawPolyline(plain[ch]);
            }
        }
        return clock.nsecsElapsed() / 1e6 / kBlockSteps;
    };
    QVector<double> linked, unlinked, painter;
    for (auto _ : state) {
        linked.append(dragBlock(true));
        unlinked.append(dragBlock(false));
        painter.append(plainBlock());
        state.SetIterationTime(linked.last() / 1e3);
    }
    auto median = [](QVector<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["linked_ms"] = median(linked);
    state.counters["unlinked_ms"] = median(unlinked);
    state.counters["plain_ms"] = median(painter);
    state.counters["ratio_unlinked"] = median(linked) / median(unlinked);
    state.counters["ratio_plain"] = median(linked) / median(painter);
    curves->clearGroups();
    overlayChannels.clear();
}
BENCHMARK(BM_LinkedDragRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

struct DeviceCore : CoreFixture {
    void start() { startCore(std::make_shared<platform::SimulatedDsp>(), 1000, kHoldMs); }
    void stop() { stopCore(); }
    CoreHarness* harness() const { return m_harness.get(); }
    FrameWatch* watch() const { return m_watch.get(); }
};

// 100 moves of one band over about a second: every move leaves the panel as
// a request, the wire sees the first at once and then one per window.
void BM_BandDragToDevice(benchmark::State& state)
{
    CurveDataManager::instance()->reset();
    DeviceCore core;
    core.start();
    emit core.harness()->evt_systemFunc(makeRequest(SYSTEM_FUNC_CONNECT, 0), false);
    if (!core.harness()->waitForResult(SYSTEM_RESULT_LINK_STATUS, LINK_STATUS_LINKED)
        || !core.harness()->waitForResult(SYSTEM_RESULT_TRANSFER_DONE)) {
        state.SkipWithError("no link");
        core.stop();
        return;
    }
    QWidget host;
    Page page(3, &host);
    int requests = 0;
    QObject::connect(page.panel, &Widget::evt_dataChanged, core.harness(), [&](RequestData* data) {
        ++requests;
        emit core.harness()->evt_dataChanged(data);
    });
    WidgetOnPainting* canvas = page.frame->canvas();
    PushButtonEQ* button = canvas->pointButton(18);
    constexpr int kModule = 3;
    constexpr int kAddress = 8 + 17;

    for (auto _ : state) {
        const int framesBefore = core.watch()->framesFor(kWrite, kModule, kAddress).size();
        const QPoint start = button->mapToGlobal(QPoint(8, 8));
        sendMouse(button, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        qint64 uiNs = 0;
        for (int i = 1; i <= kMoves; ++i) {
            const QPoint at = start + QPoint(i / 2 - 25, -(i / 3));
            QElapsedTimer move;
            move.start();
            sendMouse(button, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            uiNs += move.nsecsElapsed();
            const qint64 due = qint64(i) * kDragMs / kMoves;
            waitForEvents([&] { return clock.elapsed() >= due; }, kDragMs, kSliceMs);
        }
        sendMouse(button, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        const CurveInfo final = *CurveDataManager::instance()->pointData(3, 18);
        waitForEvents(
            [&] {
                const auto frames = core.watch()->framesFor(kWrite, kModule, kAddress);
                if (frames.size() <= framesBefore)
                    return false;
                float hz;
                std::memcpy(&hz, frames.last().bytes.constData() + 7, 4);
                return hz == final.freq && clock.elapsed() > kDragMs + 2 * kHoldMs;
            },
            5000, kSliceMs);
        const auto frames = core.watch()->framesFor(kWrite, kModule, kAddress);
        const int onWire = frames.size() - framesBefore;
        state.SetIterationTime(uiNs / 1e9 / kMoves);
        state.counters["requests"] = requests;
        state.counters["frames"] = onWire;
        // The first at once, then at most one per window and the held last.
        state.counters["frames_allowed"] = 1 + (clock.elapsed() + kHoldMs - 1) / kHoldMs;
        state.counters["ui_us_per_move"] = uiNs / 1e3 / kMoves;
        float lastHz = 0;
        if (onWire > 0)
            std::memcpy(&lastHz, frames.last().bytes.constData() + 7, 4);
        state.counters["last_is_final"] = lastHz == final.freq ? 1 : 0;
    }
    core.stop();
}
BENCHMARK(BM_BandDragToDevice)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CoreRuntime::readConfiguration();
    QApplication app(argc, argv);
    CoreRuntime::prepareApplication();
    loadStyleSheets();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
