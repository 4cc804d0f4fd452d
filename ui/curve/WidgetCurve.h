#pragma once

#include "ui/foundation/Widget.h"

class WidgetCurveConfig;
class WidgetOnPainting;

// Frame of a channel's curve canvas: carries the optional background
// picture and relays signals between the page's panels and the canvas.
class WidgetCurve : public Widget
{
    Q_OBJECT
public:
    WidgetCurve(int channel, QWidget* parent);

    WidgetOnPainting* canvas() const { return m_canvas; }
    int channel() const { return m_channel; }
    // Scales the background picture to the frame; none is shipped.
    void updateBackground();
    // Both ways between the band panel and this frame's canvas.
    void connectBandPanel(WidgetCurveConfig* bands);

signals:
    void evt_EQButtonClick(int num);
    void evt_CurveChanged(int num);
    void evt_CurvePFChanged(int num);
    void evt_ConfigChanged(int num);
    void evt_BandsReloaded(int count);
    void evt_ConfigPFChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_drawOnPainting();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_channel = 0;
    WidgetOnPainting* m_canvas = nullptr;
};
