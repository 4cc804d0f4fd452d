/*
 * Runs the one-time setup for the shell tests and turns a title bar's signals into text lines that
 * a test can compare. TitleProbe connects a lambda to each signal it records, and they all append
 * to one list, so the order across different signals is kept. Signals that carry a record pointer
 * also pass it on for decoding or freeing.
 */
#include "support_title.h"

#include "app/CoreRuntime.h"
#include "device/SystemMessages.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/WidgetTitle_2.h"

void prepareShellTests()
{
    static bool done = false;
    if (done)
        return;
    // Set before the loading starts, so a nested call returns at once.
    done = true;
    CoreRuntime::readConfiguration();
    loadStyleSheets();
}

TitleProbe::TitleProbe(WidgetTitle_2* bar)
{
    connect(bar, &WidgetTitle_2::evt_dataChanged, this, [this](RequestData* data) {
        recorder.take(data);
        // The text comes from the request just recorded, so take() has to run first.
        lines << QStringLiteral("data ") + recorder.requests().last().line();
    });
    connect(bar, &WidgetTitle_2::evt_systemFunc, this, [this](SystemData* data, bool isEmit) {
        // The fields are read before takeSystem() gets the record, which may not outlive that
        // call.
        lines << QStringLiteral("system %1 %2 %3").arg(data->kindTag).arg(data->funcId).arg(int(isEmit));
        recorder.takeSystem(data, isEmit);
    });
    connect(bar, &WidgetTitle_2::evt_tUI, this, [this](SystemData* data) {
        lines << QStringLiteral("tUI %1 %2").arg(data->kindTag).arg(data->funcId);
        freeResult(data);
    });
    connect(bar, &WidgetTitle_2::evt_resetUI, this, [this] { lines << QStringLiteral("resetUI"); });
    connect(bar, &WidgetTitle_2::evt_saveModeFile, this, [this](QString s) { lines << "save " + s; });
    connect(bar, &WidgetTitle_2::evt_loadModeFile, this, [this](QString s) { lines << "load " + s; });
    connect(bar, &WidgetTitle_2::evt_languageChanged, this,
        [this](LANGUAGE_NUM l) { lines << QStringLiteral("language %1").arg(int(l)); });
    connect(bar, &WidgetTitle_2::evt_DSPSwitch, this,
        [this](int v) { lines << QStringLiteral("dsp %1").arg(v); });
    connect(bar, &WidgetTitle_2::evt_routeSwitch, this,
        [this](bool v) { lines << QStringLiteral("route %1").arg(int(v)); });
    connect(bar, &WidgetTitle_2::evt_soundSourceChanged, this,
        [this](int v) { lines << QStringLiteral("source %1").arg(v); });
    connect(bar, &WidgetTitle_2::evt_bridgeChanged, this, [this] { lines << QStringLiteral("bridge"); });
}
