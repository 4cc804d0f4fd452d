#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>

class PushButtonEQ;
class QWidget;
class WidgetCurve;
class WidgetCurveConfig;
class WidgetOnPainting;

// What the EQ editor's tests share: a channel page as the page frame wires
// canvas and band panel, and real mouse drags.
namespace curvepage
{

// Configuration and style sheets, once per test program.
void prepareResources();

// The two crossover points as the crossover panel adds them: low-pass at
// 20600 Hz, high-pass at 19.6 Hz, both flat.
void addCrossoverPoints(int channel);

// Registers the channel's model, adds the crossover points, then builds the
// band panel at (10, 227) and the canvas frame at (13, 10) of a page and
// makes the connections the page frame makes between them.
class PageStandIn : public QWidget
{
public:
    explicit PageStandIn(int channel, QWidget* parent = nullptr);

    WidgetCurveConfig* panel = nullptr;
    WidgetCurve* frame = nullptr;
    WidgetOnPainting* canvas = nullptr;
    int channel = 0;
};

// One mouse event at a global position, delivered as the window system
// delivers it: the local position mapped from the global one.
void sendMouse(
    QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held);

// Mouse events as the user makes them: a press on the widget's centre, moves
// with the left button held, a release; positions go through mapToGlobal.
class Drag
{
public:
    explicit Drag(QWidget* widget);
    void moveBy(int dx, int dy); // relative to the press point
    void release();

private:
    QWidget* m_widget;
    QPoint m_pressGlobal;
    QPoint m_current;
};

// Presses the widget and releases it without moving.
void click(QWidget* widget);

} // namespace curvepage
