/*
 * Sets up one channel's controls in two stages: the constructor creates them, and buildStrip()
 * places them, ties them to device attributes and connects them, so it must run before the strip
 * is used. A user's change of mute or speaker type becomes a request here, while link and solo
 * changes go out as signals for the panel to act on. Speaker types count from 1 in the device
 * request and the curve model, but from 0 in the combo box and freqTypeTable. Group membership is
 * read from the shared CurveDataManager.
 */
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

namespace
{

// Types are one above their place in the name list, so 6 is the last name, at index 5.
constexpr int kFullRange = 6;

} // namespace

WidgetChannelItem_2::WidgetChannelItem_2(int blockBase, QWidget* parent)
    : ChannelStrip(blockBase, parent)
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
    // Qt remembers an explicit hide(), so the switch stays hidden when the strip itself is shown.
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
    // The start type is set before the connection below is made. Filling and positioning the box
    // therefore cannot reach on_ComboboxIndexChanged() and send a speaker type.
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
    // A channel's attributes lie at fixed offsets from its block base. The edit and the slider are
    // given the same set, so their range, step and attribute id agree.
    gainAttributes.attrId = static_cast<std::int16_t>(m_blockBase + ATTR_CH_GAIN);
    gainAttributes.valueKind = VALUE_KIND_FLOAT;
    LineEditNum::init(m_edit, 2, 177, 41, 22, styleSheetMap["WidgetChannelLineEdit"], &gainAttributes);
    Slider::init(m_slider, 2, 57, 47, 86, sliderStyle, &gainAttributes, sliderActiveStyle);

    PushButtonSwitch::init(m_mute, QString(), 28, 154, 20, 20, styleSheetMap["WidgetChannelMute"],
        styleSheetMap["WidgetChannelMute_OFF"], byteSwitch(m_blockBase + ATTR_CH_MUTE));
    // Solo is given the mute attribute's id but sends no request from this class. Its change goes
    // out as evt_SoloChanged, and the panel carries it out through the mute switches.
    PushButtonSwitch::init(m_solo, QString(), 43, 154, 20, 20, styleSheetMap["PushButtonSwitchSolo_on"],
        styleSheetMap["PushButtonSwitchSolo_off"], byteSwitch(m_blockBase + ATTR_CH_MUTE));
    PushButtonSwitchText::init(m_phase, QStringLiteral("正相"), QStringLiteral("反相"), 43, 177, 25, 22,
        styleSheetMap["WidgetChannelButtondB_ON"], styleSheetMap["WidgetChannelButtondB_OFF"],
        byteSwitch(m_blockBase + ATTR_CH_PHASE));
    connect(m_mute, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::on_MuteSwitchChanged);
    connect(m_solo, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::evt_SoloChanged);

    const QString chText = QStringLiteral("CH%1").arg(channel);
    PushButtonChannel::init(m_channelButton, chText, 2, 0, 66, 24, styleSheetMap["WidgetChannelButton_ON"],
        styleSheetMap["WidgetChannelButton_OFF"], styleSheetMap["WidgetChannelButton_LINK"], channel);
    Label::init(m_label, chText, 31, 211, 30, 10, styleSheetMap["WidgetChannelLabelText"]);
    // The id has no block base because links are kept in one matrix for all channels.
    PushButtonSwitch::init(m_link, QString(), 2, 206, 20, 20, styleSheetMap["WidgetChannelLink_ON"],
        styleSheetMap["WidgetChannelLink_OFF"], byteSwitch(ATTR_LINK_MATRIX));

    wireStrip();
    connect(m_link, &PushButtonSwitch::evt_valueChanged, this, &WidgetChannelItem_2::on_linkChecked);
}

// Reads the combo box, not m_freqType; index 5 is type 6.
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

// Only passes the value to the switch; no request is built here, unlike in on_MuteSwitchChanged().
void WidgetChannelItem_2::setMuted(std::uint8_t value)
{
    m_mute->setValue(value);
}

// Group id 0 means not linked. This runs only from the three showAs methods, so a strip has to be
// redrawn after its group changes or the box keeps its old state.
void WidgetChannelItem_2::setComboByGroup()
{
    // A linked channel keeps its speaker type: the group shares one.
    m_combo->setEnabled(CurveDataManager::instance()->groupId(m_channel) <= 0);
}

void WidgetChannelItem_2::showAsCurrent()
{
    m_channelButton->setCurrentStyle();
    // The current strip shows its link switch on even without a group. Switching it off there is
    // how the panel is told to dissolve the whole group.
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

// Only the second channel of a bridged pair is locked; the first stays in use for both. isFirst
// has no effect when bridged is false. The link switch is not restored on release, so the caller
// redraws the strips afterwards.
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
    // The switch gets back the value it already has, so a language change cannot flip the phase.
    m_phase->setValue(static_cast<std::uint8_t>(m_phase->value()));
    // setItemText, not a refill: clearing the box would announce a new
    // index, and the strip would send a speaker type.
    const QStringList names = freqTypeNames();
    for (int i = 0; i < names.size() && i < m_combo->count(); ++i)
        m_combo->setItemText(i, names.at(i));
}

// Sends mute for this channel alone; its link group is not consulted.
void WidgetChannelItem_2::on_MuteSwitchChanged()
{
    const int v = m_mute->value();
    qDebug() << "on_MuteSwitchChanged 静音= " << v;
    emit evt_dataChanged(makeByteRequest(m_mute->attrId(), static_cast<std::uint8_t>(v)).release());
}

void WidgetChannelItem_2::on_ComboboxIndexChanged(int index)
{
    // The check keeps the table index in range, also before buildStrip() has set the channel.
    // Index 2 is stored as 2 here but goes to the model and the device as type 3.
    if (m_channel >= 1 && m_channel <= kDeviceUiChannels)
        freqTypeTable[m_channel - 1] = index;
    m_freqType = index + 1;
    CurveDataManager::instance()->setFreqType(m_channel, m_freqType);
    emit evt_dataChanged(
        makeByteRequest(m_blockBase + ATTR_CH_FREQ_TYPE, static_cast<std::uint8_t>(m_freqType)).release());
    // Comes last, so that receivers find the table and the curve model already updated.
    emit evt_freqTypeChanged(m_channel, m_freqType);
}

void WidgetChannelItem_2::on_itemEditActivate(bool flag)
{
    qDebug() << "on_itemEditActivate" << flag;
    ChannelStrip::on_itemEditActivate(flag);
}

void WidgetChannelItem_2::on_linkChecked()
{
    // If the model does not accept the channel's speaker type for linking, the switch goes back
    // off and no signal leaves, so neither the groups nor the link matrix change.
    if (CurveDataManager::instance()->isSameFreqType(m_channel)) {
        emit evt_linkChanged(m_link->value());
        return;
    }
    m_link->setValue(0);
}
