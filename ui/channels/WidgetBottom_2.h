#pragma once

#include "ui/foundation/Widget.h"

#include <QList>

class WidgetCar;
class WidgetChannel_2;
class WidgetMainValume_2;

// The lower part of the main window: master volume, channel strips and the
// delay view side by side; it places and wires them and relays their
// signals.
class WidgetBottom_2 : public Widget
{
    Q_OBJECT
public:
    explicit WidgetBottom_2(QWidget* parent = nullptr);

    WidgetMainValume_2* volumeStrip() const { return m_volume; }
    WidgetChannel_2* channelPanel() const { return m_channels; }
    WidgetCar* carView() const { return m_car; }

    void setPanelsEnabled(bool enabled);
    // Volume edit, the twelve gain edits, the twelve delay edits.
    QList<QWidget*> focusWidgets() const;

signals:
    void evt_channelChecked(int num);
    // Input: the title bar's bridge dialog changed the bridged pairs.
    void evt_bridgeChanged();
    void evt_freqTypeChanged(int index, int value);

private:
    WidgetMainValume_2* m_volume = nullptr;
    WidgetChannel_2* m_channels = nullptr;
    WidgetCar* m_car = nullptr;
};
