/*
 * Wraps the drawing canvas of one channel and relays signals between it and a band panel, so that
 * neither connects to the other directly. The constructor wires the canvas to this widget's own
 * signals, and connectBandPanel joins a panel to those same signals. Each resize also sets the
 * background picture again.
 */
#include "ui/curve/WidgetCurve.h"

#include "ui/curve/CurveBackground.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/PictureBackground.h"

namespace
{

constexpr int kWidthPx = 970;
constexpr int kHeightPx = 173;

} // namespace

WidgetCurve::WidgetCurve(int channel, QWidget* parent)
    : Widget(parent)
    , m_channel(channel)
{
    resize(kWidthPx, kHeightPx);
    m_canvas = new WidgetOnPainting(channel, this);
    m_canvas->move(0, 0);

    // The first three carry the canvas's signals outwards; the others hand this widget's signals
    // to the canvas's slots.
    connect(m_canvas, &WidgetOnPainting::evt_CurveChanged, this, &WidgetCurve::evt_CurveChanged);
    connect(m_canvas, &WidgetOnPainting::evt_EQButtonClick, this, &WidgetCurve::evt_EQButtonClick);
    connect(m_canvas, &WidgetOnPainting::evt_CurvePFChanged, this, &WidgetCurve::evt_CurvePFChanged);
    connect(this, &WidgetCurve::evt_ConfigChanged, m_canvas, &WidgetOnPainting::on_ConfigChanged);
    connect(this, &WidgetCurve::evt_BandsReloaded, m_canvas, &WidgetOnPainting::on_BandsReloaded);
    connect(this, &WidgetCurve::evt_ConfigPFChanged, m_canvas, &WidgetOnPainting::on_ConfigPFChanged);
    connect(this, &WidgetCurve::evt_PEQPASSChanged, m_canvas, &WidgetOnPainting::on_PEQPASSChanged);
    connect(this, &WidgetCurve::evt_ConfigLightChanged, m_canvas, &WidgetOnPainting::on_ConfigLightChanged);

    // An alpha of 50 out of 255 keeps the fill translucent.
    m_canvas->setCurveFillColour(QColor(0, 93, 134, 50));
    m_canvas->setGridColour(QColor(43, 65, 91));
}

// Call it once for a panel: these connections are not unique, so a second call would deliver every
// signal twice.
void WidgetCurve::connectBandPanel(WidgetCurveConfig* bands)
{
    connect(bands, &WidgetCurveConfig::evt_drawOnPainting, this, &WidgetCurve::on_drawOnPainting);
    connect(this, &WidgetCurve::evt_CurveChanged, bands, &WidgetCurveConfig::on_CurveChanged);
    connect(this, &WidgetCurve::evt_EQButtonClick, bands, &WidgetCurveConfig::on_EQButtonClick);
    connect(bands, &WidgetCurveConfig::evt_ConfigChanged, this, &WidgetCurve::evt_ConfigChanged);
    connect(bands, &WidgetCurveConfig::evt_BandsReloaded, this, &WidgetCurve::evt_BandsReloaded);
    connect(bands, &WidgetCurveConfig::evt_ConfigLightChanged, this, &WidgetCurve::evt_ConfigLightChanged);
    connect(bands, &WidgetCurveConfig::evt_PEQPASSChanged, this, &WidgetCurve::evt_PEQPASSChanged);
}

void WidgetCurve::on_drawOnPainting()
{
    // Only schedules a paint, so several requests in a row can merge into one.
    m_canvas->update();
}

void WidgetCurve::updateBackground()
{
    const QImage image = curveBackgroundImage();
    // Without a picture the palette stays as it is.
    if (image.isNull())
        return;
    setPictureBackground(this, image);
    // Paints at once instead of waiting for the event loop.
    repaint();
}

void WidgetCurve::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    updateBackground();
}
