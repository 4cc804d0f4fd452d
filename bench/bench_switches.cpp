// A page's switches shown and toggled: a device value or a click changes a
// switch's look some seventy times a page. Each round sets every switch to
// the other state and repaints the panel; beside it the same switches
// carrying their sheets, the look set as a new sheet each time (how the
// switches changed their looks before they painted shared pictures).
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVector>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kSwitches = 70;
constexpr int kColumns = 14;
constexpr int kRounds = 40;

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

// A panel under a sheet, as the pages are, with the switches of a strip.
struct Panel {
    QWidget panel;
    QVector<PushButtonSwitch*> switches;
    QString on = styleSheetMap.value(QStringLiteral("WidgetChannelMute"));
    QString off = styleSheetMap.value(QStringLiteral("WidgetChannelMute_OFF"));

    explicit Panel(bool carried)
    {
        panel.setObjectName(QStringLiteral("panel"));
        panel.setStyleSheet(QStringLiteral("QWidget#panel { background-color: #151b22; }"));
        panel.resize(kColumns * 24 + 4, (kSwitches / kColumns) * 24 + 4);
        for (int i = 0; i < kSwitches; ++i) {
            auto* button = new PushButtonSwitch(&panel);
            SwitchAttributes attributes;
            PushButtonSwitch::init(button, QString(), 2 + 24 * (i % kColumns), 2 + 24 * (i / kColumns), 20,
                20, on, off, attributes);
            if (carried)
                button->setStyleSheet(off);
            switches.append(button);
        }
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            qWarning("panel not exposed");
    }

    // Every switch to `state`, then the panel's repaint.
    double round(bool carried, bool state)
    {
        QElapsedTimer timer;
        timer.start();
        for (PushButtonSwitch* button : switches) {
            if (carried)
                applyStyleSheet(button, state ? on : off);
            else
                button->setValue(state ? 1 : 0);
        }
        panel.repaint();
        return timer.nsecsElapsed() / 1e6;
    }
};

void BM_ToggleSeventySwitches(benchmark::State& state)
{
    Panel light(false);
    Panel carried(true);
    QVector<double> lightMs, carriedMs;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            const bool on = r % 2 == 0;
            lightMs.append(light.round(false, on));
            carriedMs.append(carried.round(true, on));
        }
        state.SetIterationTime(median(lightMs) / 1e3);
    }
    state.counters["light_ms"] = median(lightMs);
    state.counters["sheet_ms"] = median(carriedMs);
    state.counters["ratio_to_sheet"] = median(lightMs) / std::max(median(carriedMs), 1e-9);
}
BENCHMARK(BM_ToggleSeventySwitches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    loadStyleSheets();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
