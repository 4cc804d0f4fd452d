#include "ui/foundation/WidgetSliderGroup.h"

#include "device/RequestData.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/ValueConversions.h"

#include <QDebug>
#include <cstring>

namespace
{

// Payload of a write of `value` by the parameter's layout code. The whole
// value goes first as a little-endian 16-bit integer; kinds with a wider or
// narrower layout then overwrite it.
void writePayload(RequestData* data, int valueKind, float value)
{
    const std::int16_t whole = toInt16Saturated(value);
    const auto bits = static_cast<std::uint16_t>(whole);
    data->payload[0] = static_cast<unsigned char>(bits & 0xFF);
    data->payload[1] = static_cast<unsigned char>(bits >> 8);
    switch (valueKind) {
    case VALUE_KIND_BYTE:
        break; // byte 0 already holds the low byte
    case VALUE_KIND_FLOAT:
        std::memcpy(data->payload, &value, sizeof(value));
        break;
    case 4: {
        const double wide = value;
        std::memcpy(data->payload, &wide, sizeof(wide));
        break;
    }
    case VALUE_KIND_INT16:
    case VALUE_KIND_MATRIX:
    case 8:
        break;
    default:
        data->payload[0] = 0;
        break;
    }
}

} // namespace

WidgetSliderGroup::WidgetSliderGroup(QWidget* parent)
    : Widget(parent)
    , m_label(new Label(this))
    , m_edit(new LineEditNum(this))
    , m_slider(new Slider(this))
{
    m_slider->setOrientation(Qt::Horizontal);
}

void WidgetSliderGroup::init(WidgetSliderGroup* group, const QString& text, int x, int y, int w, int h,
    const QString& sliderStyle, const QString& editStyle, const SliderAttributes* attributes,
    const QString& sliderActiveStyle)
{
    group->m_attrId = attributes->attrId;
    group->m_valueKind = attributes->valueKind;
    group->move(x, y);
    group->resize(w, h);
    Label::init(
        group->m_label, text, kLabelX, kLabelY, kLabelW, kLabelH, styleSheetMap["WidgetPassLabelText"]);
    const SliderAttributes editAttributes = *attributes;
    LineEditNum::init(group->m_edit, kEditX, kEditY, kEditW, kEditH, editStyle, &editAttributes);
    const SliderAttributes sliderAttributes = *attributes;
    Slider::init(group->m_slider, kSliderX, kSliderY, kSliderW, kSliderH, sliderStyle, &sliderAttributes,
        sliderActiveStyle);

    // Wired only now, so nothing the halves announce while being set up
    // reaches anyone. Each follower takes the value through its quiet
    // setter, so neither re-announces it.
    Slider* slider = group->m_slider;
    LineEditNum* edit = group->m_edit;
    connect(slider, &Slider::evt_valueChanged, edit, &LineEditNum::on_updateUi);
    connect(edit, &LineEdit::evt_valueChanged, slider, &Slider::on_updateUi);
    connect(slider, &Slider::evt_valueChanged, group, &WidgetSliderGroup::evt_valueChanged);
    connect(edit, &LineEdit::evt_valueChanged, group, &WidgetSliderGroup::evt_valueChanged);
    connect(slider, &Slider::evt_itemActivate, group, &WidgetSliderGroup::on_itemSliderActivate);
    connect(edit, &LineEditNum::evt_itemActivate, group, &WidgetSliderGroup::on_itemEditActivate);
}

void WidgetSliderGroup::setLabelText(const QString& text)
{
    m_label->setText(text);
}

void WidgetSliderGroup::setDeviceValue(float x)
{
    m_slider->setDeviceValue(x);
    m_edit->setDeviceValue(x);
}

void WidgetSliderGroup::on_curveChanged(float value)
{
    m_slider->on_updateUi(value);
    m_edit->on_updateUi(value);
}

void WidgetSliderGroup::setLimits(float min, float max)
{
    m_slider->setLimits(min, max);
    m_edit->setLimits(min, max);
}

void WidgetSliderGroup::setLowerLimit(float x)
{
    m_slider->setLowerLimit(x);
    m_edit->setLowerLimit(x);
}

void WidgetSliderGroup::setUpperLimit(float x)
{
    m_slider->setUpperLimit(x);
    m_edit->setUpperLimit(x);
}

void WidgetSliderGroup::setLowerLimitUnclamped(float x)
{
    m_slider->setLowerLimitUnclamped(x);
    m_edit->setLowerLimitUnclamped(x);
}

void WidgetSliderGroup::setUpperLimitUnclamped(float x)
{
    m_slider->setUpperLimitUnclamped(x);
    m_edit->setUpperLimitUnclamped(x);
}

void WidgetSliderGroup::setLimitsOn(bool on)
{
    m_edit->setLimitsOn(on);
}

float WidgetSliderGroup::deviceValue() const
{
    return m_edit->deviceValue();
}

void WidgetSliderGroup::appendFocusWidgets(QList<QWidget*>& widgets)
{
    widgets.append(m_edit);
}

void WidgetSliderGroup::on_valueChanged(float value)
{
    qDebug() << "WidgetSliderGroup::on_valueChanged" << value;
    auto* data = new RequestData;
    data->valueKind = m_valueKind;
    data->attrId = m_attrId;
    data->command = kCommandWrite;
    writePayload(data, m_valueKind, value);
    emit evt_dataChanged(data);
}

void WidgetSliderGroup::on_itemEditActivate(bool flag)
{
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

void WidgetSliderGroup::on_itemSliderActivate()
{
    focusEditForSlider();
}

void WidgetSliderGroup::on_itemEQButtonActivate()
{
    focusEditForSlider();
}

void WidgetSliderGroup::focusEditForSlider()
{
    m_edit->setFocusBySlider(true);
    m_edit->setFocus(Qt::OtherFocusReason);
}
