#pragma once

#include "ui/channels/ChannelMatrix.h"
#include "ui/foundation/Widget.h"

#include <QList>
#include <QMap>
#include <cstdint>

class PushButtonSwitch;
class WidgetChannelItem_2;

// The twelve channel strips and every rule that spans channels: link
// groups (kept in the curve model), a group's gain, the PEQ pass copy,
// solo, and bridged pairs; it sends and decodes the link and bridge
// matrices.
class WidgetChannel_2 : public Widget
{
    Q_OBJECT
public:
    static constexpr int kChannels = 12;

    explicit WidgetChannel_2(QWidget* parent = nullptr);

    // Quiet setters for values from the device or a mode file.
    void setChannelGain(int channel, float dB);
    void setChannelMute(int channel, std::uint8_t value);
    void setChannelPhase(int channel, std::uint8_t value);
    void setChannelFreqType(int channel, int freqType);
    float channelGain(int channel) const;
    bool channelMute(int channel) const;
    bool channelPhase(int channel) const;
    int channelFreqType(int channel) const;

    void resetLinks();
    void sendLinkMatrix();
    // 24 bytes each, as the system block carries them.
    void applyLinkMatrix(const unsigned char* bytes);
    void applyBridgeMatrix(const unsigned char* bytes);
    void refreshView();
    void retranslate();
    void appendFocusWidgets(QList<QWidget*>& list) const;
    void setPassSwitch(int channel, PushButtonSwitch* passSwitch);

    WidgetChannelItem_2* strip(int channel) const { return m_strips.value(channel); }
    WidgetChannelItem_2* currentStrip() const { return m_current; }
    int currentChannel() const;
    const ChannelWords& linkMatrix() const { return m_linkMatrix; }
    const ChannelWords& bridgeMatrix() const { return m_bridgeMatrix; }

signals:
    void evt_channelChecked(int num);
    void evt_freqTypeChanged(int index, int value);
    // A member's page is not built yet, so its pass switch is not handed
    // over; the window builds it within this signal.
    void evt_passSwitchNeeded(int channel);

public slots:
    void on_valueChanged(float value);
    void on_channelChecked(int num);
    void on_carChecked(int num);
    void on_linkChanged(int value);
    void on_freqTypeChanged(int index, int value);
    void on_bridgeChanged();
    void on_passChanged();
    void on_soloValueChanged();

private:
    QStringList freqTypeNames() const;
    void sendChannelDB(int channel, float dB);
    void sendBridgeMatrix(const int flags[kBridgeablePairs]);
    void applyBridgeState(const int flags[kBridgeablePairs]);
    void highlightGroup(int channel);
    void showCurrentGroup();
    // Sets a member's page switch to value and has its band panel send it;
    // false when the member has no switch or the switch no band panel.
    bool copyPassTo(WidgetChannelItem_2* member, int value);
    int senderChannel() const;

    QMap<int, WidgetChannelItem_2*> m_strips;
    WidgetChannelItem_2* m_current = nullptr;
    ChannelWords m_linkMatrix = identityWords();
    ChannelWords m_bridgeMatrix = identityWords();
};
