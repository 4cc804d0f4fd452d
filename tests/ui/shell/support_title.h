#pragma once

#include "tests/support/RequestRecorder.h"

#include <QObject>
#include <QStringList>

class WidgetTitle_2;

// Reads the configuration and the style sheets once per test program, as
// the application does before it builds a window.
void prepareShellTests();

// Every signal of a title bar, in the order it came, one line each:
// "tUI <kindTag> <id>", "resetUI", "data <kind attrId cmd hex>",
// "system <kindTag> <funcId> <isEmit>", "save <path>", "load <path>",
// "language <n>", "dsp <v>", "route <0|1>", "source <n>", "bridge".
// Records are freed on arrival.
class TitleProbe : public QObject
{
    Q_OBJECT
public:
    explicit TitleProbe(WidgetTitle_2* bar);

    QStringList lines;
    RequestRecorder recorder; // the decoded requests, in order
    QStringList take()
    {
        const QStringList out = lines;
        lines.clear();
        recorder.clear();
        return out;
    }
};
