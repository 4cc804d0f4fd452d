#pragma once

#include "ui/foundation/Widget.h"

#include <QList>
#include <QStringList>
#include <cstdint>

class Combobox;
class Label;
class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

// One output channel's strip: channel button, speaker type, gain slider and
// edit, mute, phase and link switches (and a solo switch built hidden). It
// sends mute, phase and speaker type itself; gain and link only report to
// the strip panel, which decides what a link group sends.
class WidgetChannelItem_2 : public Widget
{
    Q_OBJECT
public:
    WidgetChannelItem_2(int blockBase, QWidget* parent);

    void buildStrip(const QStringList& names, int channel, float gain, int x, int y, int w, int h,
        const QString& sliderStyle, const QString& sliderActiveStyle);

    int channel() const { return m_channel; }
    int blockBase() const { return m_blockBase; }
    int freqType() const;
    // Quiet: shows the type and tells the curve model; freqTypeTable is the
    // caller's.
    void setFreqType(int freqType);
    bool isMuted() const;
    void setMuted(std::uint8_t value);
    bool isInverted() const;
    void setInverted(std::uint8_t value);
    float gain() const;
    // Quiet; a gain outside -60..0 dB is shown at the nearer end, a
    // non-finite one changes nothing.
    void setGain(float dB);
    float currentValue() const;

    void showAsCurrent();
    void showAsNormal();
    void showAsLinked();
    void setBridged(bool bridged, bool isFirst);
    void retranslate();
    void appendFocusWidgets(QList<QWidget*>& list) const;

    void setButtonEnabled(bool enabled);
    void lockButton();
    void unlockButton();
    bool isButtonLocked() const;

    // The PEQ pass switch of this channel's page; not owned.
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    void setPassSwitch(PushButtonSwitch* passSwitch) { m_passSwitch = passSwitch; }

    PushButtonChannel* channelButton() const { return m_channelButton; }
    Combobox* freqTypeCombo() const { return m_combo; }
    Slider* gainSlider() const { return m_slider; }
    LineEditNum* gainEdit() const { return m_edit; }
    PushButtonSwitch* muteSwitch() const { return m_mute; }
    PushButtonSwitch* soloSwitch() const { return m_solo; }
    PushButtonSwitchText* phaseSwitch() const { return m_phase; }
    PushButtonSwitch* linkSwitch() const { return m_link; }
    Label* channelLabel() const { return m_label; }

signals:
    void evt_SoloChanged();
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);
    void evt_linkChanged(int value);
    void evt_freqTypeChanged(int index, int value);

public slots:
    void on_MuteSwitchChanged();
    void on_PhaselSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_linkChecked();
    void on_updateUi(float value);

private:
    QStringList freqTypeNames() const;
    void setComboByGroup();

    PushButtonChannel* m_channelButton = nullptr;
    Slider* m_slider = nullptr;
    PushButtonSwitch* m_mute = nullptr;
    PushButtonSwitch* m_solo = nullptr;
    PushButtonSwitchText* m_phase = nullptr;
    LineEditNum* m_edit = nullptr;
    Combobox* m_combo = nullptr;
    PushButtonSwitch* m_link = nullptr;
    Label* m_label = nullptr;
    int m_blockBase = 0;
    int m_channel = 0;
    int m_freqType = 6;
    PushButtonSwitch* m_passSwitch = nullptr;
};
