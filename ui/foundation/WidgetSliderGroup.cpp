/*
 * Keeps a numeric edit and a slider on the same value and turns a value into a device write on
 * request. A change in one half goes quietly to the other and then out as the group's own signal.
 * That signal is not tied to the write here: a request is built only when on_valueChanged is
 * called or connected. init must run first, since it supplies the attribute and value kind that
 * the write uses. Keyboard focus belongs to the edit, even when the slider is what the user
 * activated.
 */
#include "ui/foundation/WidgetSliderGroup.h"

#include "communication/RequestData.h"
#include "device/ChannelParameterBlock.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/ValueConversions.h"

#include <QDebug>
#include <memory>

namespace
{

// The write of `value` in the payload layout of the group's value kind. The
// float kinds take the value as it is (nothing for a non-finite one), the
// others its whole part saturated to 16 bits; a kind without a 16-bit
// layout keeps only that value's high byte, behind a zero byte.
std::unique_ptr<RequestData> makeWrite(int attrId, int valueKind, float value)
{
    // Computed for all kinds, but the float kinds below use the unrounded value instead.
    const std::int16_t whole = toInt16Saturated(value);
    switch (valueKind) {
    case VALUE_KIND_BYTE:
        // Only the low byte survives: 300 (0x012C) is sent as 44, and -1 as 255.
        return makeByteRequest(attrId, static_cast<std::uint8_t>(whole & 0xFF));
    case VALUE_KIND_FLOAT:
        return makeFloatRequest(attrId, value);
    case VALUE_KIND_DOUBLE:
        return makeDoubleRequest(attrId, value);
    case VALUE_KIND_INT16:
    case VALUE_KIND_MATRIX:
    case VALUE_KIND_LOW_BYTE:
        return makeInt16Request(attrId, whole, static_cast<ValueKind>(valueKind));
    default: {
        // For example 291 (0x0123) becomes 256 (0x0100), and anything from 0 to 255 becomes 0.
        const auto highByte = static_cast<std::uint16_t>(static_cast<std::uint16_t>(whole) & 0xFF00);
        return makeInt16Request(
            attrId, static_cast<std::int16_t>(highByte), static_cast<ValueKind>(valueKind));
    }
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
    // attributes is read at once and must not be null. Call init once per group: a second call
    // would double the connections below, and each change would be announced twice.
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
    // Slots run in the order they were connected, so the other half has been handed the new value
    // before the group announces it. A listener that calls deviceValue() after a slider move
    // relies on this, because the edit answers that call.
    connect(slider, &Slider::evt_valueChanged, edit, &LineEditNum::on_updateUi);
    connect(edit, &LineEditNum::evt_valueChanged, slider, &Slider::on_updateUi);
    connect(slider, &Slider::evt_valueChanged, group, &WidgetSliderGroup::evt_valueChanged);
    connect(edit, &LineEditNum::evt_valueChanged, group, &WidgetSliderGroup::evt_valueChanged);
    connect(slider, &Slider::evt_itemActivate, group, &WidgetSliderGroup::on_itemSliderActivate);
    connect(edit, &LineEditNum::evt_itemActivate, group, &WidgetSliderGroup::on_itemEditActivate);
}

void WidgetSliderGroup::setLabelText(const QString& text)
{
    m_label->setText(text);
}

void WidgetSliderGroup::setDeviceValue(float x)
{
    // Each half is set directly. The quiet setters emit nothing, so setting one would not carry
    // over to the other.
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
    // Only the edit is switched; the slider is not told.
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
    // An empty pointer means a float kind was given a non-finite value, and then nothing is
    // emitted. The 16-bit and byte kinds turn NaN into 0 and do send it.
    if (std::unique_ptr<RequestData> data = makeWrite(m_attrId, m_valueKind, value))
        emit evt_dataChanged(data.release()); // the receiver owns it from here
}

void WidgetSliderGroup::on_itemEditActivate(bool flag)
{
    // The slider takes on the edit's active state, so both halves change together before listeners
    // hear of it.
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
    // Set before the focus moves, so the mark is already in place when the focus event reaches the
    // edit.
    m_edit->setFocusBySlider(true);
    m_edit->setFocus(Qt::OtherFocusReason);
}
