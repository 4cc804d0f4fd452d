// No window builds this; the gallery shows it (page "older-channels").
#include "ui/older/WidgetChannelItem.h"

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

namespace
{

// The mute sheets select the plain switch class; this strip's mute is a
// text switch without text.
QString asTextSwitchSheet(const char* key)
{
    QString sheet = styleSheetMap[QString::fromLatin1(key)];
    // The replacement works on a copy, so the registered sheet keeps its class name. The word
    // boundaries keep an existing "PushButtonSwitchText" from matching, which would otherwise
    // become "PushButtonSwitchTextText".
    return sheet.replace(
        QRegularExpression(QStringLiteral("\\bPushButtonSwitch\\b")), QStringLiteral("PushButtonSwitchText"));
}

} // namespace

WidgetChannelItem::WidgetChannelItem(int blockBase, QWidget* parent)
    : ChannelStrip(blockBase, parent)
{
    // Only m_mute is declared by this class; the other controls fill fields inherited from
    // ChannelStrip. They have to exist before buildStrip(), which passes them to their init
    // functions. As children of the strip they are deleted with it.
    m_channelButton = new PushButtonChannel(this);
    m_slider = new Slider(this);
    m_mute = new PushButtonSwitchText(this);
    m_phase = new PushButtonSwitchText(this);
    m_edit = new LineEditNum(this);
    m_slider->setOrientation(Qt::Vertical);
    m_slider->setTickPosition(QSlider::TicksAbove);
}

// Meant to run once per strip: a second call would connect the mute switch again, and each toggle
// would then emit two requests. The list of names is ignored.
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

    // The slider and the edit are set up from this one set of attributes, so both have the same
    // range, the same 0.1 dB step and the same attribute id.
    SliderAttributes gainAttributes;
    gainAttributes.max = kGainMaxDb;
    gainAttributes.min = kGainMinDb;
    gainAttributes.value = gain;
    gainAttributes.step = 0.1f;
    gainAttributes.decimals = 1;
    // Ids are the strip's block base plus a fixed offset, which lets the same code serve any
    // channel; mute and phase below are addressed the same way.
    gainAttributes.attrId = static_cast<std::int16_t>(m_blockBase + ATTR_CH_GAIN);
    gainAttributes.valueKind = VALUE_KIND_FLOAT;
    Slider::init(m_slider, 10, 30, 47, 110, sliderStyle, &gainAttributes, sliderActiveStyle);
    LineEditNum::init(m_edit, 10, 150, 41, 22, styleSheetMap["WidgetChannelLineEdit"], &gainAttributes);

    PushButtonSwitchText::init(m_mute, QString(), QString(), 60, 118, 20, 20,
        asTextSwitchSheet("WidgetChannelMute"), asTextSwitchSheet("WidgetChannelMute_OFF"),
        byteSwitch(m_blockBase + ATTR_CH_MUTE));
    PushButtonSwitchText::init(m_phase, QStringLiteral("正相"), QStringLiteral("反相"), 55, 150, 25, 22,
        styleSheetMap["WidgetChannelButtondB_ON"], styleSheetMap["WidgetChannelButtondB_OFF"],
        byteSwitch(m_blockBase + ATTR_CH_PHASE));

    wireStrip();
    // Connected after the switch's init, so a change signalled during that setup does not reach
    // on_MuteSwitchChanged() and sends nothing.
    connect(m_mute, &PushButtonSwitchText::evt_valueChanged, this, &WidgetChannelItem::on_MuteSwitchChanged);
}

bool WidgetChannelItem::isMuted() const
{
    return m_mute->isOn();
}

// Passes the byte on as it is, while showMuted() reduces its argument to 1 or 0.
void WidgetChannelItem::setMuted(std::uint8_t value)
{
    m_mute->setValue(value);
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

void WidgetChannelItem::retranslate()
{
    // Sets the phase switch to the value it already has, so the state stays the same. The mute
    // switch is left out because both its texts are empty.
    m_phase->setValue(static_cast<std::uint8_t>(m_phase->value()));
}

// Left empty, like on_SliderChanged(), so a gain edit sends no request from here.
void WidgetChannelItem::on_LineEditChanged(double) { }

void WidgetChannelItem::on_SliderChanged(double) { }

void WidgetChannelItem::on_MuteSwitchChanged()
{
    const int v = m_mute->value();
    qDebug() << "on_MuteSwitchChanged 静音= " << v;
    // release() gives up ownership, so the receiver of the signal becomes responsible for the
    // request.
    emit evt_dataChanged(makeByteRequest(m_mute->attrId(), static_cast<std::uint8_t>(v)).release());
}

void WidgetChannelItem::on_ComboboxIndexChanged(int index)
{
    // The routing attribute takes a whole 28-byte row; a one-byte write
    // would leave the device's row half-defined, so nothing is sent.
    qDebug() << "on_ComboboxIndexChanged 输入路由= " << index;
}
