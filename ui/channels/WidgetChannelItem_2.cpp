#include "ui/channels/WidgetChannelItem_2.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace
{

constexpr float kGainMaxDb = 0.0f;
constexpr float kGainMinDb = -60.0f;
constexpr int kFullRange = 6;

SwitchAttributes switchAttributes(int attrId)
{
    SwitchAttributes a;
    a.onValue = 1;
    a.offValue = 0;
    a.on = 0;
    a.attrId = static_cast<std::int16_t>(attrId);
    a.valueKind = VALUE_KIND_BYTE;
    return a;
}

} // namespace

WidgetChannelItem_2::WidgetChannelItem_2(int blockBase, QWidget* parent)
    : Widget(parent)
    , m_blockBase(blockBase)
    , m_freqType(kFullRange)
{
    qDebug() << "WidgetChannelItem_2" << blockBase;
    m_channelButton = new PushButtonChannel(this);
    m_combo = new Combobox(this);
    m_slider = new Slider(this);
    m_mute = new PushButtonSwitch(this);
    m_solo = new PushButtonSwitch(this);
    m_phase = new PushButtonSwitchText(this);
    m_edit = new LineEditNum(this);
    m_link = new PushButtonSwitch(this);
    m_label = new Label(this);
    m_solo->hide();
    m_slider->setOrientation(Qt::Vertical);
    m_slider->setTickPosition(QSlider::TicksLeft);
}

void WidgetChannelItem_2::buildStrip(const QStringList& names, int channel, float gain, int x, int y, int w,
    int h, const QString& sliderStyle, const QString& sliderActiveStyle)
{
    move(x, y);
    resize(w, h);
    m_channel = channel;

    Combobox::init(m_combo, QString(), 2, 26, 66, 24, styleSheetMap["WidgetChannelCombox"], names);
    m_combo->setCurrentIndexQuiet(m_freqType - 1);
    CurveDataManager::instance()->setFreqType(channel, m_freqType);
    connect(m_combo, &Combobox::evt_indexChanged, this, &WidgetChannelItem_2::on_ComboboxIndexChanged);

    SliderAttributes gainAttributes;
    gainAttributes.unit = QString();
    gainAttributes.max = kGainMaxDb;
    gainAttributes.min = kGainMinDb;
    gainAttributes.value = gain;
    gainAttributes.step = 0.1f;
    gainAttributes.decimals = 1;
    gainAttributes.offset = 0.0f;
    gainAttributes.factor = 1.0f;
    gainAttributes.attrId = static_cast<std::int16_t>(m_blockBase + ATTR_CH_GAIN);
    gainAttributes.valueKind = VALUE_KIND_FLOAT;
    LineEditNum::init(m_edit, 2, 177, 41, 22, styleSheetMap["WidgetChannelLineEdit"], &gainAttributes);
    Slider::init(m_slider, 2, 57, 47, 86, sliderStyle, &gainAttributes, sliderActiveStyle);

    PushButtonSwitch::init(m_mute, QString(), 28, 154, 20, 20, styleSheetMap["WidgetChannelMute"],
        styleSheetMap["WidgetChannelMute_OFF"], switchAttributes(m_blockBase + ATTR_CH_MUTE));
    PushButtonSwitch::init(m_solo, QString(), 43, 154, 20, 20, styleSheetMap["PushButtonSwitchSolo_on"],
        styleSheetMap["PushButtonSwitchSolo_off"], switchAttributes(m_blockBase + ATTR_CH_MUTE));
    PushButtonSwitchText::init(m_phase, QStringLiteral("正相"), QStringLiteral("反相"), 43, 177, 25, 22,
        styleSheetMap["WidgetChannelButtondB_ON"], styleSheetMap["WidgetChannelButtondB_OFF"],
        switchAttributes(m_blockBase + ATTR_CH_PHASE));
    connect(m_mute, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::on_MuteSwitchChanged);
    connect(m_solo, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::evt_SoloChanged);
    connect(
        m_phase, &PushButtonSwitchText::evt_valueChanged, this, &WidgetChannelItem_2::on_PhaselSwitchChanged);

    const QString chText = QStringLiteral("CH%1").arg(channel);
    PushButtonChannel::init(m_channelButton, chText, 2, 0, 66, 24, styleSheetMap["WidgetChannelButton_ON"],
        styleSheetMap["WidgetChannelButton_OFF"], styleSheetMap["WidgetChannelButton_LINK"], channel);
    Label::init(m_label, chText, 31, 211, 30, 10, styleSheetMap["WidgetChannelLabelText"]);
    PushButtonSwitch::init(m_link, QString(), 2, 206, 20, 20, styleSheetMap["WidgetChannelLink_ON"],
        styleSheetMap["WidgetChannelLink_OFF"], switchAttributes(ATTR_LINK_MATRIX));

    // Connected after init, which announces the start value.
    connect(m_slider, &Slider::evt_valueChanged, m_edit, &LineEditNum::on_updateUi);
    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetChannelItem_2::evt_valueChanged);
    connect(m_edit, &LineEdit::evt_valueChanged, m_slider, &Slider::on_updateUi);
    connect(m_edit, &LineEdit::evt_valueChanged, this, &WidgetChannelItem_2::evt_valueChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetChannelItem_2::on_itemSliderActivate);
    connect(m_edit, &LineEditNum::evt_itemActivate, this, &WidgetChannelItem_2::on_itemEditActivate);
    connect(m_link, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::on_linkChecked);
    connect(m_channelButton, &PushButtonChannel::evt_click, this, &WidgetChannelItem_2::on_channelChecked);
}

int WidgetChannelItem_2::freqType() const
{
    return m_combo->getIndex() + 1;
}

void WidgetChannelItem_2::setFreqType(int freqType)
{
    m_freqType = freqType;
    m_combo->setCurrentIndexQuiet(freqType - 1);
    CurveDataManager::instance()->setFreqType(m_channel, freqType);
}

bool WidgetChannelItem_2::isMuted() const
{
    return m_mute->isOn();
}

void WidgetChannelItem_2::setMuted(std::uint8_t value)
{
    m_mute->setValue(value);
}

bool WidgetChannelItem_2::isInverted() const
{
    return m_phase->isOn();
}

void WidgetChannelItem_2::setInverted(std::uint8_t value)
{
    m_phase->setValue(value);
}

float WidgetChannelItem_2::gain() const
{
    return m_slider->deviceValue();
}

void WidgetChannelItem_2::setGain(float dB)
{
    // The slider ignores a value outside its range while the edit clamps
    // it; clamping here keeps both, and what is saved, on one value.
    if (!std::isfinite(dB))
        return;
    dB = std::clamp(dB, kGainMinDb, kGainMaxDb);
    m_slider->setDeviceValue(dB);
    m_edit->setDeviceValue(dB);
}

float WidgetChannelItem_2::currentValue() const
{
    return m_slider->currentValue();
}

void WidgetChannelItem_2::setComboByGroup()
{
    // A linked channel keeps its speaker type: the group shares one.
    m_combo->setEnabled(CurveDataManager::instance()->groupId(m_channel) <= 0);
}

void WidgetChannelItem_2::showAsCurrent()
{
    m_channelButton->setCurrentStyle();
    m_link->setValue(1);
    setComboByGroup();
}

void WidgetChannelItem_2::showAsNormal()
{
    m_channelButton->setNormalStyle();
    m_link->setValue(0);
    setComboByGroup();
}

void WidgetChannelItem_2::showAsLinked()
{
    m_channelButton->setLinkedStyle();
    m_link->setValue(1);
    setComboByGroup();
}

void WidgetChannelItem_2::setBridged(bool bridged, bool isFirst)
{
    if (bridged && !isFirst) {
        setEnabled(false);
        m_link->setValue(0);
    } else {
        setEnabled(true);
    }
}

QStringList WidgetChannelItem_2::freqTypeNames() const
{
    return { tr(" 高频"), tr(" 中频"), tr(" 低频"), tr(" 中高频"), tr(" 中低频"), tr(" 全频") };
}

void WidgetChannelItem_2::retranslate()
{
    m_phase->setValue(static_cast<std::uint8_t>(m_phase->value()));
    // setItemText, not a refill: clearing the box would announce a new
    // index, and the strip would send a speaker type.
    const QStringList names = freqTypeNames();
    for (int i = 0; i < names.size() && i < m_combo->count(); ++i)
        m_combo->setItemText(i, names.at(i));
}

void WidgetChannelItem_2::appendFocusWidgets(QList<QWidget*>& list) const
{
    list.append(m_edit);
}

void WidgetChannelItem_2::setButtonEnabled(bool enabled)
{
    qDebug() << "WidgetChannelItem_2" << (enabled ? "true" : "false");
    m_channelButton->setEnabled(enabled);
}

void WidgetChannelItem_2::lockButton()
{
    m_channelButton->lock();
}

void WidgetChannelItem_2::unlockButton()
{
    m_channelButton->unlock();
}

bool WidgetChannelItem_2::isButtonLocked() const
{
    return m_channelButton->isLocked();
}

void WidgetChannelItem_2::on_MuteSwitchChanged()
{
    const int v = m_mute->value();
    qDebug() << "on_MuteSwitchChanged 静音= " << v;
    emit evt_dataChanged(makeByteRequest(m_mute->attrId(), static_cast<std::uint8_t>(v)).release());
}

void WidgetChannelItem_2::on_PhaselSwitchChanged()
{
    const int v = m_phase->value();
    qDebug() << "on_PhaselSwitchChanged 相位= " << v;
    emit evt_dataChanged(makeByteRequest(m_phase->attrId(), static_cast<std::uint8_t>(v)).release());
}

void WidgetChannelItem_2::on_ComboboxIndexChanged(int index)
{
    if (m_channel >= 1 && m_channel <= kDeviceUiChannels)
        freqTypeTable[m_channel - 1] = index;
    m_freqType = index + 1;
    CurveDataManager::instance()->setFreqType(m_channel, m_freqType);
    emit evt_dataChanged(
        makeByteRequest(m_blockBase + ATTR_CH_FREQ_TYPE, static_cast<std::uint8_t>(m_freqType)).release());
    emit evt_freqTypeChanged(m_channel, m_freqType);
}

void WidgetChannelItem_2::on_itemEditActivate(bool flag)
{
    qDebug() << "on_itemEditActivate" << flag;
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

void WidgetChannelItem_2::on_itemSliderActivate()
{
    m_edit->setFocusBySlider(true);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void WidgetChannelItem_2::on_channelChecked()
{
    emit evt_channelChecked(m_channelButton->channel());
}

void WidgetChannelItem_2::on_linkChecked()
{
    if (CurveDataManager::instance()->isSameFreqType(m_channel)) {
        emit evt_linkChanged(m_link->value());
        return;
    }
    m_link->setValue(0);
}

void WidgetChannelItem_2::on_updateUi(float value)
{
    m_slider->on_updateUi(value);
    m_edit->on_updateUi(value);
}
