// No window builds this; the gallery shows it (page "older-channels").
#include "ui/channels/older/WidgetChannelItem.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace
{

// Builds one channel strip and turns changes of its controls into signals for the owner. The
// constructor only creates the children; buildStrip then places them, gives them their attribute
// ids and wires them. Gain is held twice, in slider and edit, which update each other and report a
// plain evt_valueChanged. Mute and phase instead send a finished byte request through
// evt_dataChanged. Activating the slider moves the focus to the edit, and the edit's activation in
// turn sets the slider's active state.
constexpr float kGainMaxDb = 0.0f;
constexpr float kGainMinDb = -60.0f;

// Describes a one-byte switch that starts off, with 1 for on and 0 for off. The id is narrowed to
// 16 bits, so block base plus offset must not exceed 32767.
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

// The mute sheets select the plain switch class; this strip's mute is a
// text switch without text.
QString asTextSwitchSheet(const char* key)
{
    QString sheet = styleSheetMap[QString::fromLatin1(key)];
    // The word boundaries limit the match to the whole class name: a selector that already reads
    // PushButtonSwitchText is left alone instead of gaining a second "Text". The replacement works
    // on a local copy, so the registered sheet keeps its selector.
    return sheet.replace(
        QRegularExpression(QStringLiteral("\\bPushButtonSwitch\\b")), QStringLiteral("PushButtonSwitchText"));
}

} // namespace

WidgetChannelItem::WidgetChannelItem(int blockBase, QWidget* parent)
    : Widget(parent)
    , m_blockBase(blockBase)
{
    m_channelButton = new PushButtonChannel(this);
    m_slider = new Slider(this);
    m_mute = new PushButtonSwitchText(this);
    m_phase = new PushButtonSwitchText(this);
    m_edit = new LineEditNum(this);
    m_slider->setOrientation(Qt::Vertical);
    m_slider->setTickPosition(QSlider::TicksAbove);
}

// Meant to run once per strip: the connects below are plain ones, so a second call would double
// them and every change would be reported twice. The name list is accepted but not used.
void WidgetChannelItem::buildStrip(const QStringList&, int channel, float gain, int x, int y, int w, int h,
    const QString& sliderStyle, const QString& sliderActiveStyle)
{
    // No routing box: the routing row is the routing page's, as a whole row.
    move(x, y);
    resize(w, h);
    m_channel = channel;

    PushButtonChannel::init(m_channelButton, QStringLiteral("CH%1").arg(channel), 10, 0, 66, 24,
        styleSheetMap["WidgetChannelButton_ON"], styleSheetMap["WidgetChannelButton_OFF"],
        styleSheetMap["WidgetChannelButton_LINK"], channel);
    m_channelButton->setNormalStyle();

    // Slider and edit are set up from this one description, so they share range, 0.1 dB step and
    // attribute id.
    SliderAttributes gainAttributes;
    gainAttributes.max = kGainMaxDb;
    gainAttributes.min = kGainMinDb;
    gainAttributes.value = gain;
    gainAttributes.step = 0.1f;
    gainAttributes.decimals = 1;
    gainAttributes.attrId = static_cast<std::int16_t>(m_blockBase + ATTR_CH_GAIN);
    gainAttributes.valueKind = VALUE_KIND_FLOAT;
    Slider::init(m_slider, 10, 30, 47, 110, sliderStyle, &gainAttributes, sliderActiveStyle);
    LineEditNum::init(m_edit, 10, 150, 41, 22, styleSheetMap["WidgetChannelLineEdit"], &gainAttributes);

    PushButtonSwitchText::init(m_mute, QString(), QString(), 60, 118, 20, 20,
        asTextSwitchSheet("WidgetChannelMute"), asTextSwitchSheet("WidgetChannelMute_OFF"),
        switchAttributes(m_blockBase + ATTR_CH_MUTE));
    PushButtonSwitchText::init(m_phase, QStringLiteral("正相"), QStringLiteral("反相"), 55, 150, 25, 22,
        styleSheetMap["WidgetChannelButtondB_ON"], styleSheetMap["WidgetChannelButtondB_OFF"],
        switchAttributes(m_blockBase + ATTR_CH_PHASE));

    // Each gain control updates the other through on_updateUi, and both forward their own
    // evt_valueChanged, so the owner hears of an edit whichever control made it.
    connect(m_slider, &Slider::evt_valueChanged, m_edit, &LineEditNum::on_updateUi);
    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetChannelItem::evt_valueChanged);
    connect(m_edit, &LineEdit::evt_valueChanged, m_slider, &Slider::on_updateUi);
    connect(m_edit, &LineEdit::evt_valueChanged, this, &WidgetChannelItem::evt_valueChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetChannelItem::on_itemSliderActivate);
    connect(m_edit, &LineEditNum::evt_itemActivate, this, &WidgetChannelItem::on_itemEditActivate);
    connect(m_mute, &PushButtonSwitchText::evt_valueChanged, this, &WidgetChannelItem::on_MuteSwitchChanged);
    connect(
        m_phase, &PushButtonSwitchText::evt_valueChanged, this, &WidgetChannelItem::on_PhaselSwitchChanged);
    connect(m_channelButton, &PushButtonChannel::evt_click, this, &WidgetChannelItem::on_channelChecked);
}

float WidgetChannelItem::gain() const
{
    return m_slider->deviceValue();
}

void WidgetChannelItem::setGain(float dB)
{
    // NaN has to be stopped here because std::clamp would let it through. Infinities are dropped
    // as well, leaving the old gain in place. Finite values are limited: -72 becomes -60 and 3
    // becomes 0.
    if (!std::isfinite(dB))
        return;
    dB = std::clamp(dB, kGainMinDb, kGainMaxDb);
    m_slider->setDeviceValue(dB);
    m_edit->setDeviceValue(dB);
}

bool WidgetChannelItem::isMuted() const
{
    return m_mute->isOn();
}

void WidgetChannelItem::setMuted(std::uint8_t value)
{
    m_mute->setValue(value);
}

bool WidgetChannelItem::isInverted() const
{
    return m_phase->isOn();
}

void WidgetChannelItem::setInverted(std::uint8_t value)
{
    m_phase->setValue(value);
}

void WidgetChannelItem::showMuted(bool muted)
{
    m_mute->setValue(muted ? 1 : 0);
}

void WidgetChannelItem::showAsCurrent()
{
    m_channelButton->setCurrentStyle();
}

void WidgetChannelItem::showAsNormal()
{
    m_channelButton->setNormalStyle();
}

void WidgetChannelItem::showAsLinked()
{
    m_channelButton->setLinkedStyle();
}

void WidgetChannelItem::setButtonEnabled(bool enabled)
{
    qDebug() << "WidgetChannelItem" << (enabled ? "true" : "false");
    m_channelButton->setEnabled(enabled);
}

void WidgetChannelItem::lockButton()
{
    m_channelButton->lock();
}

void WidgetChannelItem::unlockButton()
{
    m_channelButton->unlock();
}

bool WidgetChannelItem::isButtonLocked() const
{
    return m_channelButton->isLocked();
}

float WidgetChannelItem::currentValue() const
{
    return m_slider->currentValue();
}

void WidgetChannelItem::retranslate()
{
    // Sets the phase switch to the value it already has, so its state is unchanged. Mute is left
    // out because it was built with empty texts.
    m_phase->setValue(static_cast<std::uint8_t>(m_phase->value()));
}

void WidgetChannelItem::appendFocusWidgets(QList<QWidget*>& list) const
{
    list.append(m_edit);
}

void WidgetChannelItem::on_LineEditChanged(double) { }

void WidgetChannelItem::on_SliderChanged(double) { }

void WidgetChannelItem::on_MuteSwitchChanged()
{
    const int v = m_mute->value();
    qDebug() << "on_MuteSwitchChanged 静音= " << v;
    // The switch already holds its new value when this runs. release() gives up ownership of the
    // request, so the receiver of evt_dataChanged has to take it over.
    emit evt_dataChanged(makeByteRequest(m_mute->attrId(), static_cast<std::uint8_t>(v)).release());
}

void WidgetChannelItem::on_PhaselSwitchChanged()
{
    const int v = m_phase->value();
    qDebug() << "on_PhaselSwitchChanged 相位= " << v;
    // Same hand-over as for mute, under the phase attribute's id.
    emit evt_dataChanged(makeByteRequest(m_phase->attrId(), static_cast<std::uint8_t>(v)).release());
}

void WidgetChannelItem::on_ComboboxIndexChanged(int index)
{
    // The routing attribute takes a whole 28-byte row; a one-byte write
    // would leave the device's row half-defined, so nothing is sent.
    qDebug() << "on_ComboboxIndexChanged 输入路由= " << index;
}

void WidgetChannelItem::on_itemEditActivate(bool flag)
{
    // Passes the edit's state on to the slider, for gaining and losing activity alike, so the pair
    // looks active together.
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

void WidgetChannelItem::on_itemSliderActivate()
{
    // The flag is set before the focus moves, since setFocus can deliver the focus event before it
    // returns and the edit must know by then that the slider caused it.
    m_edit->setFocusBySlider(true);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void WidgetChannelItem::on_channelChecked()
{
    // The number comes from the button, which buildStrip gave the same channel as m_channel.
    emit evt_channelChecked(m_channelButton->channel());
}

void WidgetChannelItem::on_updateUi(float value)
{
    m_slider->on_updateUi(value);
    m_edit->on_updateUi(value);
}
