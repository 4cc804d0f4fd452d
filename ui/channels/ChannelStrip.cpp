/*
 * Keeps the gain slider and the gain edit on one value and turns the children's signals into the
 * strip's own. A change in either gain control goes to the other through on_updateUi and out as
 * evt_valueChanged, while a phase change leaves as a one-byte request. The child pointers start as
 * null and a deriving class fills them, which must happen before wireStrip or a method that uses
 * them runs.
 */
#include "ui/channels/ChannelStrip.h"

#include "device/ChannelParameterBlock.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/Slider.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

ChannelStrip::ChannelStrip(int blockBase, QWidget* parent)
    : Widget(parent)
    , m_blockBase(blockBase)
{
}

// attrId is narrowed to 16 bits, so it has to fit that range to keep its value.
SwitchAttributes ChannelStrip::byteSwitch(int attrId)
{
    SwitchAttributes a;
    a.onValue = 1;
    a.offValue = 0;
    a.on = 0;
    a.attrId = static_cast<std::int16_t>(attrId);
    a.valueKind = VALUE_KIND_BYTE;
    return a;
}

// To be called once per strip: a second call would double the connections and every signal would
// arrive twice.
void ChannelStrip::wireStrip()
{
    connect(m_slider, &Slider::evt_valueChanged, m_edit, &LineEditNum::on_updateUi);
    connect(m_slider, &Slider::evt_valueChanged, this, &ChannelStrip::evt_valueChanged);
    connect(m_edit, &LineEditNum::evt_valueChanged, m_slider, &Slider::on_updateUi);
    connect(m_edit, &LineEditNum::evt_valueChanged, this, &ChannelStrip::evt_valueChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &ChannelStrip::on_itemSliderActivate);
    connect(m_edit, &LineEditNum::evt_itemActivate, this, &ChannelStrip::on_itemEditActivate);
    connect(m_phase, &PushButtonSwitchText::evt_valueChanged, this, &ChannelStrip::on_PhaselSwitchChanged);
    connect(m_channelButton, &PushButtonChannel::evt_click, this, &ChannelStrip::on_channelChecked);
}

float ChannelStrip::gain() const
{
    return m_slider->deviceValue();
}

void ChannelStrip::setGain(float dB)
{
    // The slider ignores a value outside its range while the edit clamps
    // it; clamping here keeps both, and what is saved, on one value.
    if (!std::isfinite(dB))
        return;
    // clamp returns NaN unchanged, so the finite check has to come first. A gain of -75 becomes
    // -60 and 3 becomes 0.
    dB = std::clamp(dB, kGainMinDb, kGainMaxDb);
    m_slider->setDeviceValue(dB);
    m_edit->setDeviceValue(dB);
}

float ChannelStrip::currentValue() const
{
    return m_slider->currentValue();
}

bool ChannelStrip::isInverted() const
{
    return m_phase->isOn();
}

void ChannelStrip::setInverted(std::uint8_t value)
{
    m_phase->setValue(value);
}

void ChannelStrip::appendFocusWidgets(QList<QWidget*>& list) const
{
    list.append(m_edit);
}

void ChannelStrip::setButtonEnabled(bool enabled)
{
    qDebug() << metaObject()->className() << (enabled ? "true" : "false");
    m_channelButton->setEnabled(enabled);
}

void ChannelStrip::lockButton()
{
    m_channelButton->lock();
}

void ChannelStrip::unlockButton()
{
    m_channelButton->unlock();
}

bool ChannelStrip::isButtonLocked() const
{
    return m_channelButton->isLocked();
}

void ChannelStrip::on_PhaselSwitchChanged()
{
    const int v = m_phase->value();
    qDebug() << "on_PhaselSwitchChanged 相位= " << v;
    // release gives up ownership here, so freeing the request falls to the receiving end of the
    // signal.
    emit evt_dataChanged(makeByteRequest(m_phase->attrId(), static_cast<std::uint8_t>(v)).release());
}

void ChannelStrip::on_itemEditActivate(bool flag)
{
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

void ChannelStrip::on_itemSliderActivate()
{
    // The mark is set first because the edit's focus event can run inside setFocus.
    m_edit->setFocusBySlider(true);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void ChannelStrip::on_channelChecked()
{
    emit evt_channelChecked(m_channelButton->channel());
}

void ChannelStrip::on_updateUi(float value)
{
    m_slider->on_updateUi(value);
    m_edit->on_updateUi(value);
}
