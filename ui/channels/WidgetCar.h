#pragma once

#include "ui/foundation/Widget.h"

#include <QList>
#include <QMap>

class Label;
class LineEditNum;
class PushButtonChoose;

// Display units of the delays.
enum DelayUnit {
    UNIT_MS = 0,
    UNIT_CM = 1,
    UNIT_IN = 2,
};

// Speaker delays on the car picture: twelve markers that select a channel
// and twelve delay edits shown in ms, cm or inches. Delays are held in ms,
// always a whole number of the device's ms step.
class WidgetCar : public Widget
{
    Q_OBJECT
public:
    static constexpr int kChannels = 12;

    explicit WidgetCar(QWidget* parent = nullptr);

    // Rounds to the delay step and stores; with send, also writes it.
    void setChannelDelay(int channel, float ms, bool send);
    // Quiet: the unit the device reports.
    void setDelayUnit(int unit);
    // The stored delay (already whole steps); 0 for a channel outside 1..12.
    float delayForSave(int channel) const;
    int delayUnit() const { return m_unit; }

    void retranslate();
    void appendFocusWidgets(QList<QWidget*>& list) const;
    void applyUnit(int unit);

    static float quantizeDelay(float ms);
    static float msToCm(float ms);
    static float msToInch(float ms);
    static float cmToMs(float cm);
    static float inchToMs(float inch);
    static float cmToInch(float cm);
    static float inchToCm(float inch);

    // For tests and the gallery.
    LineEditNum* delayEdit(int channel) const { return m_editList.value(channel - 1); }
    PushButtonChoose* marker(int channel) const { return m_markerMap.value(channel); }
    PushButtonChoose* unitButton(int unit) const;
    PushButtonChoose* currentMarker() const { return m_currentMarker; }
    PushButtonChoose* currentUnitButton() const { return m_currentUnitButton; }
    Label* unitCaption(int unit) const;

signals:
    void evt_channelChecked(int num);

public slots:
    void on_click();
    void on_click_2();
    void on_channelChecked(int num);
    void on_LineEditChanged(float value);

private:
    float shownValue(int unit, float ms) const;
    void chooseUnitButton(PushButtonChoose* button);
    void chooseMarker(PushButtonChoose* marker);
    void sendDelay(int channel);

    QMap<int, PushButtonChoose*> m_markerMap;
    QList<LineEditNum*> m_editList;
    int m_unit = UNIT_MS;
    float m_delays[kChannels] = {};
    PushButtonChoose* m_cmButton = nullptr;
    PushButtonChoose* m_msButton = nullptr;
    PushButtonChoose* m_inchButton = nullptr;
    PushButtonChoose* m_currentUnitButton = nullptr;
    Label* m_cmLabel = nullptr;
    Label* m_msLabel = nullptr;
    Label* m_inchLabel = nullptr;
    PushButtonChoose* m_currentMarker = nullptr;
    Label* m_carPicture = nullptr;
};
