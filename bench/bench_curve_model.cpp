#include "ui/curve/CurveDataManager.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Every heap allocation of the program is counted, so a benchmark can show
// that its loop allocates nothing.
namespace
{
std::atomic<long long> g_allocations { 0 };
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

constexpr int kChannels = 12;
constexpr int kCanvasWidth = 970;
constexpr int kCanvasHeight = 173;

void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

float bandFreq(int band)
{
    // 31 bands a third of an octave apart from 20 Hz, as the band panel lays them out.
    return float(20.0 * std::pow(2.0, (band - 1) / 3.0));
}

// Twelve channels as the pages build them, every one with a shape.
void buildChannels()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    qInstallMessageHandler(quietDebug);
    CurveDataManager* m = CurveDataManager::instance();
    for (int c = 1; c <= kChannels; ++c) {
        m->createCurveData(c);
        CurveData* data = m->curveData(c);
        for (int band = kFirstBandKey; band <= kLastBandKey; ++band)
            data->addPoint(band, kBandPointId);
        data->addPoint(LPF_POINT_KEY, kLowPassPointId);
        data->addPoint(HPF_POINT_KEY, kHighPassPointId);
        data->setupGeometry(kCanvasWidth, kCanvasHeight);
        for (int band = kFirstBandKey; band <= kLastBandKey; ++band) {
            const float gain = float((band * 7 + c) % 25 - 12) / 2.0f;
            data->setPoint(band, 0, CURVE_PEAK, 1.0f + (band % 5), gain, bandFreq(band), 0, 0, 0);
        }
        data->setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0, 40.0f + c, 0, 2, 1);
        data->setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_24, 0.707f, 0, 16000.0f - c, 0, 2, 1);
    }
}

void linkAll()
{
    CurveDataManager* m = CurveDataManager::instance();
    m->clearGroups();
    m->setLink(1, 1);
    for (int c = 2; c <= kChannels; ++c)
        m->setLink(c, 1);
}

void reportAllocations(benchmark::State& state, long long before)
{
    const long long allocations = g_allocations.load() - before;
    state.counters["allocs_per_iter"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

// One step of a band drag on a channel of a twelve-channel group, the whole
// model step: the band's response in every member and every member's summed
// curve, which the overlays draw.
void BM_DragStepTwelveLinked(benchmark::State& state)
{
    buildChannels();
    linkAll();
    CurveDataManager* m = CurveDataManager::instance();
    const QList<int> members = m->linkedChannels(5);
    if (members.size() != kChannels) {
        state.SkipWithError("the group is not whole");
        return;
    }
    // The anchor, beside each step: the twelve summed curves built afresh,
    // what a step cost when every member worked out its own band.
    std::vector<QPolygonF> anchor(kChannels);
    int step = 0;
    long long allocations = 0;
    double stepNs = 0;
    double anchorNs = 0;
    for (auto _ : state) {
        const float gain = float(step % 240 - 120) / 10.0f;
        const long long before = g_allocations.load();
        QElapsedTimer clock;
        clock.start();
        m->updatePoint(5, 16, 0, CURVE_PEAK, 2.0f, gain, 400.0f + float(step % 200), 0, 0, 0);
        for (int c : members)
            benchmark::DoNotOptimize(m->curveData(c)->curvePolygon().constData());
        const qint64 ns = clock.nsecsElapsed();
        allocations += g_allocations.load() - before;
        clock.restart();
        for (int c = 1; c <= kChannels; ++c) {
            m->curveData(c)->buildCurvePolygon(anchor[std::size_t(c - 1)]);
            benchmark::DoNotOptimize(anchor[std::size_t(c - 1)].constData());
        }
        anchorNs += double(clock.nsecsElapsed());
        stepNs += double(ns);
        state.SetIterationTime(double(ns) / 1e9);
        ++step;
    }
    state.counters["allocs_per_iter"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["ratio"] = anchorNs > 0 ? stepNs / anchorNs : 0.0;
    m->clearGroups();
}
BENCHMARK(BM_DragStepTwelveLinked)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The summed, clamped and mapped curves of all twelve channels, built afresh
// each time (the cached polygon would only be handed back).
void BM_FullCurvesTwelveChannels(benchmark::State& state)
{
    buildChannels();
    CurveDataManager* m = CurveDataManager::instance();
    std::vector<QPolygonF> curves(kChannels);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        for (int c = 1; c <= kChannels; ++c) {
            QPolygonF& curve = curves[std::size_t(c - 1)];
            m->curveData(c)->buildCurvePolygon(curve);
            benchmark::DoNotOptimize(curve.constData());
        }
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_FullCurvesTwelveChannels)->Unit(benchmark::kMicrosecond);

// A whole device read: every point of every channel set again.
void BM_RecomputeAllPoints(benchmark::State& state)
{
    buildChannels();
    CurveDataManager* m = CurveDataManager::instance();
    m->clearGroups();
    int step = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        for (int c = 1; c <= kChannels; ++c) {
            CurveData* data = m->curveData(c);
            for (int band = kFirstBandKey; band <= kLastBandKey; ++band) {
                const float gain = float((band + step) % 25 - 12) / 2.0f;
                data->setPoint(band, 0, CURVE_PEAK, 1.5f, gain, bandFreq(band), 0, 0, 0);
            }
            data->setPoint(HPF_POINT_KEY, 0, CURVE_HIGH_PASS_24, 0.707f, 0, 40.0f, 0, 2, 1);
            data->setPoint(LPF_POINT_KEY, 0, CURVE_LOW_PASS_24, 0.707f, 0, 16000.0f, 0, 2, 1);
        }
        ++step;
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_RecomputeAllPoints)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
