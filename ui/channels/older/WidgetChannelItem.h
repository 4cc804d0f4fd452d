// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include "ui/foundation/Widget.h"

#include <QList>
#include <QStringList>
#include <cstdint>

class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

// Strip of the older seven-channel panel: channel button, gain slider and
// edit, mute and phase switches. Its gain only reports to the panel, which
// writes it for the pair's reference channel.
class WidgetChannelItem : public Widget
{
    Q_OBJECT
public:
    WidgetChannelItem(int blockBase, QWidget* parent);

    void buildStrip(const QStringList& names, int channel, float gain, int x, int y, int w, int h,
        const QString& sliderStyle, const QString& sliderActiveStyle);

    int channel() const { return m_channel; }
    float gain() const;
    void setGain(float dB);
    bool isMuted() const;
    void setMuted(std::uint8_t value);
    bool isInverted() const;
    void setInverted(std::uint8_t value);
    void showMuted(bool muted);
    void showAsCurrent();
    void showAsNormal();
    void showAsLinked();
    void setButtonEnabled(bool enabled);
    void lockButton();
    void unlockButton();
    bool isButtonLocked() const;
    float currentValue() const;
    void retranslate();
    void appendFocusWidgets(QList<QWidget*>& list) const;

    // The EQ pass switch of this channel's page; not owned.
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    void setPassSwitch(PushButtonSwitch* passSwitch) { m_passSwitch = passSwitch; }

    PushButtonChannel* channelButton() const { return m_channelButton; }
    Slider* gainSlider() const { return m_slider; }
    LineEditNum* gainEdit() const { return m_edit; }
    PushButtonSwitchText* muteSwitch() const { return m_mute; }
    PushButtonSwitchText* phaseSwitch() const { return m_phase; }

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);

public slots:
    void on_LineEditChanged(double value);
    void on_SliderChanged(double value);
    void on_MuteSwitchChanged();
    void on_PhaselSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_updateUi(float value);

private:
    PushButtonChannel* m_channelButton = nullptr;
    Slider* m_slider = nullptr;
    PushButtonSwitchText* m_mute = nullptr;
    PushButtonSwitchText* m_phase = nullptr;
    LineEditNum* m_edit = nullptr;
    int m_blockBase = 0;
    int m_channel = 0;
    PushButtonSwitch* m_passSwitch = nullptr;
};
