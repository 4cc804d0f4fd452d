#pragma once

#include "ui/foundation/Widget.h"

#include <QList>
#include <cstdint>

class Label;
class LineEditNum;
class PushButtonSwitch;
class Slider;

// Master volume strip: the device's master volume (-60..+6 dB) on a slider
// and an edit that mirror each other, and the system mute switch.
class WidgetMainValume_2 : public Widget
{
    Q_OBJECT
public:
    explicit WidgetMainValume_2(QWidget* parent = nullptr);

    // Quiet: values from the device; nothing is sent.
    void setVolume(float dB);
    void setMute(std::uint8_t value);

    int isMuted() const;
    float volume() const;

    void appendFocusWidgets(QList<QWidget*>& list) const;
    void retranslate();

    LineEditNum* volumeEdit() const { return m_edit; }
    Slider* volumeSlider() const { return m_slider; }
    PushButtonSwitch* muteSwitch() const { return m_mute; }

public slots:
    void on_itemSliderActivate();
    void on_valueChanged(float value);
    void on_MuteChanged();

private:
    Label* m_title = nullptr;
    Slider* m_slider = nullptr;
    LineEditNum* m_edit = nullptr;
    PushButtonSwitch* m_mute = nullptr;
    Label* m_caption = nullptr;
};
