#pragma once

#include "ui/foundation/Widget.h"

class Label;
class PushButtonSwitchText;
class WidgetBalanceShow;
class WidgetCurve;
class WidgetCurveConfig;
class WidgetPass_2;
class QShowEvent;

// One output channel's page: crossover panel, band panel and curve canvas
// wired to each other, the parametric/graphic EQ toggle and the strip
// between canvas and band rows. The page owns no device value; it relays
// requests upward and reloads its panels from the curve model when shown.
class WidgetTop_2 : public Widget
{
    Q_OBJECT
public:
    WidgetTop_2(int blockBase, int channel, int bandCount, QWidget* parent);

    // The channel's curve model with the points a page would give it, made
    // once: a page not built yet keeps its values there.
    static void seedModel(int channel, int bandCount);

    // Quiet: the main window calls it on every page, so all pages share one view.
    void setGraphicMode(bool graphic);

    int channel() const { return m_channel; }
    WidgetPass_2* passPanel() const { return m_pass; }
    WidgetCurveConfig* curveConfig() const { return m_curveConfig; }
    WidgetCurve* curveFrame() const { return m_curveFrame; }
    PushButtonSwitchText* eqToggle() const { return m_eqToggle; }
    // The class names over the graphic view: built when that view is first
    // shown, so null until then (or until ensureBalanceShow).
    WidgetBalanceShow* balanceShow() const { return m_balanceShow; }
    WidgetBalanceShow* ensureBalanceShow();
    Label* balanceLine() const { return m_balanceLine; }

signals:
    void evt_balanceClicked(bool flag);
    void evt_freqTypeChanged(int index, int value);

public slots:
    void on_balanceClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectPanels();

    int m_channel = 0;
    WidgetPass_2* m_pass = nullptr; // children, owned through the widget tree
    WidgetCurveConfig* m_curveConfig = nullptr;
    WidgetCurve* m_curveFrame = nullptr;
    PushButtonSwitchText* m_eqToggle = nullptr;
    WidgetBalanceShow* m_balanceShow = nullptr;
    Label* m_balanceLine = nullptr;
};
