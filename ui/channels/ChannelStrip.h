#pragma once

#include "ui/foundation/SwitchAttributes.h"
#include "ui/foundation/Widget.h"

#include <QList>
#include <cstdint>

class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

// What the channel strips share: the channel button, the gain slider and
// edit (-60..0 dB) that follow each other, and the phase switch, which the
// strip sends itself. A strip creates these children in its own order (the
// order they stack and take the focus in) and wires them with wireStrip.
class ChannelStrip : public Widget
{
    Q_OBJECT
public:
    int channel() const { return m_channel; }
    int blockBase() const { return m_blockBase; }
    float gain() const;
    // Quiet; a gain outside -60..0 dB is shown at the nearer end, a
    // non-finite one changes nothing.
    void setGain(float dB);
    float currentValue() const;
    bool isInverted() const;
    void setInverted(std::uint8_t value);
    void appendFocusWidgets(QList<QWidget*>& list) const;

    void setButtonEnabled(bool enabled);
    void lockButton();
    void unlockButton();
    bool isButtonLocked() const;

    // The EQ pass switch of this channel's page; not owned.
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    void setPassSwitch(PushButtonSwitch* passSwitch) { m_passSwitch = passSwitch; }

    PushButtonChannel* channelButton() const { return m_channelButton; }
    Slider* gainSlider() const { return m_slider; }
    LineEditNum* gainEdit() const { return m_edit; }
    PushButtonSwitchText* phaseSwitch() const { return m_phase; }

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);

public slots:
    void on_PhaselSwitchChanged();
    virtual void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_updateUi(float value);

protected:
    static constexpr float kGainMaxDb = 0.0f;
    static constexpr float kGainMinDb = -60.0f;

    ChannelStrip(int blockBase, QWidget* parent);

    // A one-byte on/off switch of attrId, off at first.
    static SwitchAttributes byteSwitch(int attrId);
    // Connected once the children are set up, whose init announces the
    // start value.
    void wireStrip();

    PushButtonChannel* m_channelButton = nullptr;
    Slider* m_slider = nullptr;
    PushButtonSwitchText* m_phase = nullptr;
    LineEditNum* m_edit = nullptr;
    int m_blockBase = 0;
    int m_channel = 0;
    PushButtonSwitch* m_passSwitch = nullptr;
};
