// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include "ui/channels/ChannelStrip.h"

#include <QStringList>
#include <cstdint>

class PushButtonSwitchText;

// Strip of the older seven-channel panel: channel button, gain slider and
// edit, mute and phase switches. Its gain only reports to the panel, which
// writes it for the pair's reference channel.
class WidgetChannelItem : public ChannelStrip
{
    Q_OBJECT
public:
    WidgetChannelItem(int blockBase, QWidget* parent);

    void buildStrip(const QStringList& names, int channel, float gain, int x, int y, int w, int h,
        const QString& sliderStyle, const QString& sliderActiveStyle);

    bool isMuted() const;
    void setMuted(std::uint8_t value);
    void showMuted(bool muted);
    void showAsCurrent();
    void showAsNormal();
    void showAsLinked();
    void retranslate();

    PushButtonSwitchText* muteSwitch() const { return m_mute; }

public slots:
    void on_LineEditChanged(double value);
    void on_SliderChanged(double value);
    void on_MuteSwitchChanged();
    void on_ComboboxIndexChanged(int index);

private:
    PushButtonSwitchText* m_mute = nullptr;
};
