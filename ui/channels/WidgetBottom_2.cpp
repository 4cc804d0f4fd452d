/*
 * Creates three panels at fixed positions and forwards their signals, so a request made in one of
 * them leaves through this widget without being handled here. A channel choice travels both ways
 * between the strips and the car view.
 */
#include "ui/channels/WidgetBottom_2.h"

#include "communication/RequestData.h"
#include "device/SystemData.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"

WidgetBottom_2::WidgetBottom_2(QWidget* parent)
    : Widget(parent)
{
    resize(1200, 240);

    m_volume = new WidgetMainValume_2(this);
    m_volume->move(0, 0);
    connect(m_volume, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_volume, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_channels = new WidgetChannel_2(this);
    m_channels->move(93, 0);
    // The relay to the main window comes first, so the page switches
    // before the delay view marks the channel.
    connect(m_channels, &WidgetChannel_2::evt_channelChecked, this, &WidgetBottom_2::evt_channelChecked);
    connect(m_channels, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_channels, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_channels, &WidgetChannel_2::evt_freqTypeChanged, this, &WidgetBottom_2::evt_freqTypeChanged);
    // The signal carries no data: on_bridgeChanged() reads the shared bridgeFlags, so these must
    // be set before it is emitted.
    connect(this, &WidgetBottom_2::evt_bridgeChanged, m_channels, &WidgetChannel_2::on_bridgeChanged);

    m_car = new WidgetCar(this);
    m_car->move(1030, 0);
    connect(m_channels, &WidgetChannel_2::evt_channelChecked, m_car, &WidgetCar::on_channelChecked);
    // A marker click comes back to the car view through evt_channelChecked. The round ends there,
    // because WidgetCar::on_channelChecked() emits nothing.
    connect(m_car, &WidgetCar::evt_channelChecked, m_channels, &WidgetChannel_2::on_carChecked);
    connect(m_car, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_car, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
}

// Qt keeps a child's own disabled state, so a strip that setBridged() disabled stays disabled when
// its panel is enabled again.
void WidgetBottom_2::setPanelsEnabled(bool enabled)
{
    m_volume->setEnabled(enabled);
    m_channels->setEnabled(enabled);
    m_car->setEnabled(enabled);
}

QList<QWidget*> WidgetBottom_2::focusWidgets() const
{
    QList<QWidget*> list;
    m_volume->appendFocusWidgets(list);
    m_channels->appendFocusWidgets(list);
    m_car->appendFocusWidgets(list);
    return list;
}
