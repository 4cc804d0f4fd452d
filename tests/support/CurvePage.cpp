/*
 * Builds the EQ page that curve tests run against and feeds it mouse input. A PageStandIn
 * registers its channel's curve data and crossover points first, then creates the band panel and
 * curve frame and connects them. Drag and click both go through sendMouse, which delivers each
 * event directly to the widget before returning.
 */
#include "tests/support/CurvePage.h"

#include "config/GlobalXMLConfiguration.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QApplication>
#include <QMouseEvent>

namespace curvepage
{

void prepareResources()
{
    xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
    loadStyleSheets();
}

void addCrossoverPoints(int channel)
{
    CurveDataManager* curves = CurveDataManager::instance();
    CurveData* curve = curves->curveData(channel);
    // Each point is added before updatePoint addresses it by the same key and id.
    curve->addPoint(LPF_POINT_KEY, kLowPassPointId);
    curve->addPoint(HPF_POINT_KEY, kHighPassPointId);
    curves->updatePoint(
        channel, LPF_POINT_KEY, kLowPassPointId, CURVE_LOW_PASS_24, 0.64f, 0.0f, 20600.0f, 0.0f, 0, 3);
    curves->updatePoint(
        channel, HPF_POINT_KEY, kHighPassPointId, CURVE_HIGH_PASS_24, 0.64f, 0.0f, 19.6f, 0.0f, 0, 3);
}

PageStandIn::PageStandIn(int ch, QWidget* parent)
    : QWidget(parent)
    , channel(ch)
{
    resize(1200, 404);
    CurveDataManager::instance()->createCurveData(ch);
    addCrossoverPoints(ch);
    // The first argument advances by 40 per channel: 13 for channel 0, 53 for channel 1.
    panel = new WidgetCurveConfig(40 * ch + 13, ch, 31, this);
    panel->move(10, 227);
    frame = new WidgetCurve(ch, this);
    frame->move(13, 10);
    canvas = frame->canvas();

    frame->connectBandPanel(panel);
}

void sendMouse(
    QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held)
{
    // Mapped afresh for each event, so a widget that moves during a drag gets a local position
    // matching where it now is.
    const QPoint local = widget->mapFromGlobal(global);
    QMouseEvent event(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

Drag::Drag(QWidget* widget)
    : m_widget(widget)
    , m_pressGlobal(widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2)))
    , m_current(m_pressGlobal)
{
    sendMouse(m_widget, QEvent::MouseButtonPress, m_pressGlobal, Qt::LeftButton, Qt::LeftButton);
}

void Drag::moveBy(int dx, int dy)
{
    // Offsets don't accumulate: moveBy(5, 0) then moveBy(8, 0) ends 8 pixels from the press, not
    // 13.
    m_current = m_pressGlobal + QPoint(dx, dy);
    sendMouse(m_widget, QEvent::MouseMove, m_current, Qt::NoButton, Qt::LeftButton);
}

void Drag::release()
{
    sendMouse(m_widget, QEvent::MouseButtonRelease, m_current, Qt::LeftButton, Qt::NoButton);
}

void click(QWidget* widget)
{
    Drag(widget).release();
}

} // namespace curvepage
