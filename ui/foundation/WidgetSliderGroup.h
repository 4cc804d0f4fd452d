#pragma once

#include "ui/foundation/Widget.h"

#include <QList>

class Label;
class LineEditNum;
class Slider;
struct SliderAttributes;

// A caption, a numeric edit and a horizontal slider showing one value. The
// two halves follow each other quietly, and the group announces every
// change made through either of them once.
class WidgetSliderGroup : public Widget
{
    Q_OBJECT
public:
    explicit WidgetSliderGroup(QWidget* parent = nullptr);

    static void init(WidgetSliderGroup* group, const QString& text, int x, int y, int w, int h,
        const QString& sliderStyle, const QString& editStyle, const SliderAttributes* attributes,
        const QString& sliderActiveStyle);

    void setLabelText(const QString& text);
    // Quiet: both halves show the device value.
    void setDeviceValue(float x);

    void setLimits(float min, float max);
    void setLowerLimit(float x);
    void setUpperLimit(float x);
    void setLowerLimitUnclamped(float x);
    void setUpperLimitUnclamped(float x);
    void setLimitsOn(bool on);

    float deviceValue() const;
    int attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }
    void appendFocusWidgets(QList<QWidget*>& widgets);

    Label* label() const { return m_label; }
    LineEditNum* edit() const { return m_edit; }
    Slider* slider() const { return m_slider; }

signals:
    void evt_valueChanged(float value);
    void evt_lastValueChanged(float value);
    void evt_ConfigLightChanged(bool flag);

public slots:
    // Quiet: both halves show the value.
    void on_curveChanged(float value);
    // Builds the write request for the value and emits it on evt_dataChanged.
    void on_valueChanged(float value);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_itemEQButtonActivate();

private:
    // The caption is centred where a 14-pixel line from y 1 puts it; the box
    // is taller, since a label clips its text and descenders reach below.
    static constexpr int kLabelX = 108, kLabelY = 0, kLabelW = 80, kLabelH = 16;
    static constexpr int kEditX = 84, kEditY = 21, kEditW = 51, kEditH = 17;
    static constexpr int kSliderX = 0, kSliderY = 22, kSliderW = 77, kSliderH = 20;

    void focusEditForSlider();

    Label* m_label = nullptr; // children, owned through the widget tree
    LineEditNum* m_edit = nullptr;
    Slider* m_slider = nullptr;
    int m_attrId = 0;
    int m_valueKind = 0;
};
