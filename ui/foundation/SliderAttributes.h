#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

// Configuration of a value control (Slider, LineEditNum, WidgetSliderGroup):
// range, step, display, device mapping, limits and the parameter it edits.
// Built by the caller and passed by pointer to the control's init, which
// copies what it needs. It holds QString and QColor members, so it is laid
// out naturally: packing would misalign them.
struct SliderAttributes {
    QString unit; // shown after the number: "dB", "ms", "Hz" or empty
    float max = 0.0f;
    float min = 0.0f;
    float value = 0.0f;
    float step = 0.1f; // Up/Down keys and wheel
    int decimals = 1;
    float offset = 0.0f; // device value = shown value * factor + offset
    float factor = 1.0f;
    std::uint8_t sliderFlag = 0;
    QString textAtMax; // shown instead of the number at or above max
    QString textAtMin; // shown instead of the number at or below min
    std::int16_t attrId = 0;
    int valueKind = 0;
    std::uint8_t limitsOn = 0; // non-zero: hold values in [limitMin, limitMax]
    float limitMax = 0.0f;
    float limitMin = 0.0f;
    std::uint8_t hasMarker = 0;
    QColor markerColor;
    float wholeFrom = 0.0f; // above 0: no decimals from this value on
};
