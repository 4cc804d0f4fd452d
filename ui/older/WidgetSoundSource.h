// No window builds this; the gallery shows it (page "tone").
#pragma once

#include "ui/foundation/Widget.h"

#include <array>

class Combobox;
class Label;
class LineEditNum;
class PushButtonSwitchText;
class PushButtonSystem;
class Slider;

// Tone of the input signal: bass, mid and treble in whole dB (-12..+12),
// six presets that set all three, a button that steps to the next preset,
// and a bypass that flattens the three bands and restores them on release.
// Each band goes to four device modules. The device's tone values are never
// read back: the panel shows what it sent or what a caller set.
class WidgetSoundSource : public Widget
{
    Q_OBJECT
public:
    static constexpr int kBands = 3;

    explicit WidgetSoundSource(QWidget* parent = nullptr);

    void retranslate();
    void sendAll();
    void presetIndex();
    // Quiet: shows a gain code (dB * 10 + 120) on band 0..2.
    void setToneCode(int band, int code);
    int toneCode(int band) const;

    Slider* slider(int band) const { return m_bands.at(size_t(band)).slider; }
    LineEditNum* edit(int band) const { return m_bands.at(size_t(band)).edit; }
    Combobox* presetBox() const { return m_presetBox; }
    PushButtonSystem* nextButton() const { return m_nextButton; }
    PushButtonSwitchText* bypassSwitch() const { return m_bypassSwitch; }

public slots:
    void on_LineEditChanged_1(double value);
    void on_LineEditChanged_2(double value);
    void on_LineEditChanged_3(double value);
    void on_SliderChanged(double value);
    void on_rightClick();
    void on_PassChanged();
    void on_currentIndex(int value);

private:
    struct Band {
        Slider* slider = nullptr;
        LineEditNum* edit = nullptr;
        Label* label = nullptr;
    };

    void bandEdited(int band, double value);
    void sendBand(int band);
    void showBand(int band);
    void setTexts();

    PushButtonSystem* m_nextButton = nullptr;
    PushButtonSwitchText* m_bypassSwitch = nullptr;
    Combobox* m_presetBox = nullptr;
    Label* m_title = nullptr;
    std::array<Band, kBands> m_bands {};
    std::array<int, kBands> m_codes { { 120, 120, 120 } };
    std::array<int, kBands> m_savedCodes { { 120, 120, 120 } };
};
