/*
 * Shows one volume in dB on a vertical slider and a numeric edit, next to a mute switch, and turns
 * user changes into device requests. The slider and the edit update each other through
 * on_updateUi, and both feed on_valueChanged, which emits the request as evt_dataChanged. The mute
 * switch takes its own path through on_MuteChanged. Values coming from the device enter through
 * setVolume and setMute instead. The controls must be initialised before they are connected.
 */
#include "ui/channels/WidgetMainValume_2.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace
{

// Shared by the controls' range and the clamp in setVolume, so both move together when a limit
// changes.
constexpr float kVolumeMaxDb = 6.0f;
constexpr float kVolumeMinDb = -60.0f;

SliderAttributes volumeAttributes()
{
    SliderAttributes a;
    a.unit = QStringLiteral("dB");
    a.max = kVolumeMaxDb;
    a.min = kVolumeMinDb;
    a.value = 0.0f;
    // From -60 to +6 dB this gives 660 steps, each visible at one decimal.
    a.step = 0.1f;
    a.decimals = 1;
    a.offset = 0.0f;
    a.factor = 1.0f;
    a.attrId = ATTR_MASTER_VOLUME;
    a.valueKind = VALUE_KIND_FLOAT;
    return a;
}

} // namespace

WidgetMainValume_2::WidgetMainValume_2(QWidget* parent)
    : Widget(parent)
{
    m_title = new Label(this);
    Label::init(m_title, tr("总音量"), 0, 5, 94, 15, styleSheetMap["WidgetMainValumeLabelText"]);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    m_caption = new Label(this);
    // Centred where a 15-pixel line would put it, in a taller box: a label
    // clips its text, and the descender of "p" reaches below 15.
    Label::init(m_caption, tr("输出联调>>"), 16, 212, 80, 19, styleSheetMap["WidgetMainValumeLabelText"]);

    m_mute = new PushButtonSwitch(this);
    SwitchAttributes mute;
    mute.onValue = 1;
    mute.offValue = 0;
    mute.on = 0;
    mute.attrId = ATTR_MASTER_MUTE;
    mute.valueKind = VALUE_KIND_BYTE;
    PushButtonSwitch::init(m_mute, QString(), 39, 160, 20, 20, styleSheetMap["WidgetMainValumeMute"],
        styleSheetMap["WidgetMainValumeMute_OFF"], mute);
    connect(m_mute, &PushButtonSwitch::evt_valueChanged, this, &WidgetMainValume_2::on_MuteChanged);

    const SliderAttributes volume = volumeAttributes();
    m_edit = new LineEditNum(this);
    LineEditNum::init(m_edit, 22, 183, 48, 22, styleSheetMap["WidgetMainValumeLineEdit"], &volume);
    m_slider = new Slider(this);
    m_slider->setOrientation(Qt::Vertical);
    Slider::init(m_slider, 12, 25, 70, 128, styleSheetMap["WidgetMainValumeSlider"], &volume,
        styleSheetMap["WidgetMainValumeSlider_ON"]);

    // Connected after init, which announces the start value.
    connect(m_slider, &Slider::evt_valueChanged, m_edit, &LineEditNum::on_updateUi);
    connect(m_edit, &LineEditNum::evt_valueChanged, m_slider, &Slider::on_updateUi);
    // Slider and edit share this slot, so one user change would be sent twice if on_updateUi
    // announced the value it shows.
    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetMainValume_2::on_valueChanged);
    connect(m_edit, &LineEditNum::evt_valueChanged, this, &WidgetMainValume_2::on_valueChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetMainValume_2::on_itemSliderActivate);
    connect(m_edit, &LineEditNum::evt_itemActivate, m_slider, &Slider::setActive);

    resize(94, 240);
}

void WidgetMainValume_2::on_valueChanged(float value)
{
    qDebug() << "on_ComboboxIndexChanged 系统音量= " << value;
    // No request means nothing is emitted. Otherwise release() gives up ownership, and the
    // receiver of the signal has to free the request.
    if (std::unique_ptr<RequestData> request = makeFloatRequest(ATTR_MASTER_VOLUME, value))
        emit evt_dataChanged(request.release());
}

void WidgetMainValume_2::on_MuteChanged()
{
    const int value = m_mute->value();
    qDebug() << "on_MuteSwitchChanged 系统静音= " << value;
    emit evt_dataChanged(makeByteRequest(m_mute->attrId(), static_cast<std::uint8_t>(value)).release());
}

void WidgetMainValume_2::on_itemSliderActivate()
{
    // Set before setFocus, which can deliver the focus event at once, so the edit already knows
    // the slider caused it.
    m_edit->setFocusBySlider(true);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void WidgetMainValume_2::setVolume(float dB)
{
    // A volume outside the strip's range is shown at the nearer end, so the
    // slider, the edit and what volume() reports never disagree.
    if (!std::isfinite(dB))
        return;
    // +9 becomes +6 and -80 becomes -60. NaN would pass through clamp unchanged, hence the finite
    // check first.
    dB = std::clamp(dB, kVolumeMinDb, kVolumeMaxDb);
    if (m_edit->deviceValue() == dB)
        return;
    m_slider->setDeviceValue(dB);
    m_edit->setDeviceValue(dB);
}

void WidgetMainValume_2::setMute(std::uint8_t value)
{
    m_mute->setValue(value);
}

int WidgetMainValume_2::isMuted() const
{
    return m_mute->value();
}

float WidgetMainValume_2::volume() const
{
    return m_slider->deviceValue();
}

void WidgetMainValume_2::appendFocusWidgets(QList<QWidget*>& list) const
{
    // The slider stays out of the list; activating it moves focus to this edit.
    list.append(m_edit);
}

void WidgetMainValume_2::retranslate()
{
    // Repeats the constructor's texts; change both, or a label alters at the first language
    // switch.
    m_title->setText(tr("总音量"));
    m_caption->setText(tr("输出联调>>"));
}
