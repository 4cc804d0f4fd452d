#pragma once

#include "ui/channels/ChannelStrip.h"

#include <QStringList>
#include <cstdint>

class Combobox;
class Label;
class PushButtonSwitch;

// One output channel's strip: channel button, speaker type, gain slider and
// edit, mute, phase and link switches (and a solo switch built hidden). It
// sends mute, phase and speaker type itself; gain and link only report to
// the strip panel, which decides what a link group sends.
class WidgetChannelItem_2 : public ChannelStrip
{
    Q_OBJECT
public:
    WidgetChannelItem_2(int blockBase, QWidget* parent);

    void buildStrip(const QStringList& names, int channel, float gain, int x, int y, int w, int h,
        const QString& sliderStyle, const QString& sliderActiveStyle);

    int freqType() const;
    // Quiet: shows the type and tells the curve model; freqTypeTable is the
    // caller's.
    void setFreqType(int freqType);
    bool isMuted() const;
    void setMuted(std::uint8_t value);

    void showAsCurrent();
    void showAsNormal();
    void showAsLinked();
    void setBridged(bool bridged, bool isFirst);
    void retranslate();

    Combobox* freqTypeCombo() const { return m_combo; }
    PushButtonSwitch* muteSwitch() const { return m_mute; }
    PushButtonSwitch* soloSwitch() const { return m_solo; }
    PushButtonSwitch* linkSwitch() const { return m_link; }
    Label* channelLabel() const { return m_label; }

signals:
    void evt_SoloChanged();
    void evt_linkChanged(int value);
    void evt_freqTypeChanged(int index, int value);

public slots:
    void on_MuteSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag) override;
    void on_linkChecked();

private:
    QStringList freqTypeNames() const;
    void setComboByGroup();

    PushButtonSwitch* m_mute = nullptr;
    PushButtonSwitch* m_solo = nullptr;
    Combobox* m_combo = nullptr;
    PushButtonSwitch* m_link = nullptr;
    Label* m_label = nullptr;
    int m_freqType = 6;
};
