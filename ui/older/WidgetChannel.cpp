// No window builds this; the gallery shows it (page "older-channels").
#include "ui/older/WidgetChannel.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/older/WidgetChannelItem.h"

#include <QDebug>
#include <cmath>
#include <limits>

namespace
{

// Coordinates the channel strips with the three pair links and the whole-car link. Link state
// lives in two places: the reference channel remembered for each pair, and the groups in
// CurveDataManager that decide which strips light up together. A gain change is shown on the other
// members of its group but sent once, for the reference channel. The whole-car link covers
// channels 1 to 4 and overrides the front and rear pairs; when it ends, the remembered references
// rebuild the pair groups. The current strip is set in the constructor, so later code uses it
// without a null check.
CurveDataManager* curves()
{
    return CurveDataManager::instance();
}

constexpr int kWholeCarChannels = 4;
// These are the combo box rows and also the byte written to the pair's link attribute.
constexpr int kPairOff = 0;
constexpr int kPairFirst = 1;
constexpr int kPairSecond = 2;

} // namespace

WidgetChannel::WidgetChannel(QWidget* parent)
    : Widget(parent)
{
    resize(692, 233);
    const QString labelStyle = styleSheetMap["WidgetChannelLabelText"];
    m_frontLabel = new Label(this);
    Label::init(m_frontLabel, tr("前声场联调："), 23, 6, 75, 13, labelStyle);
    m_rearLabel = new Label(this);
    Label::init(m_rearLabel, tr("后声场联调："), 253, 6, 75, 13, labelStyle);
    m_bassLabel = new Label(this);
    Label::init(m_bassLabel, tr("中低音联调："), 482, 6, 75, 13, labelStyle);

    const QString comboStyle = styleSheetMap["Combox"];
    m_frontCombo = new Combobox(this);
    Combobox::init(m_frontCombo, QString(), 100, 1, 110, 24, comboStyle, comboTexts(PAIR_FRONT));
    m_rearCombo = new Combobox(this);
    Combobox::init(m_rearCombo, QString(), 329, 1, 110, 24, comboStyle, comboTexts(PAIR_REAR));
    m_bassCombo = new Combobox(this);
    Combobox::init(m_bassCombo, QString(), 559, 1, 110, 24, comboStyle, comboTexts(PAIR_BASS));
    connect(m_frontCombo, &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexFront);
    connect(m_rearCombo, &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexMiddle);
    connect(m_bassCombo, &Combobox::evt_indexChanged, this, &WidgetChannel::on_currentIndexBehind);

    const QStringList routes = { tr(" 空"), tr(" 前左"), tr(" 前右"), tr(" 后左"), tr(" 后右"),
        tr(" 前左+前右"), tr(" 前左+后左"), tr(" 前右+后右") };
    for (int k = 1; k <= kChannels; ++k) {
        auto* strip = new WidgetChannelItem(channelAttrId(k, 0), this);
        m_strips.insert(k, strip);
        const int x = k < kChannels ? 121 * (k - 1) : 606;
        strip->buildStrip(routes, k, 0.0f, x, 30, 87, 203, styleSheetMap["WidgetChannelSlider"],
            styleSheetMap["WidgetChannelSlider_ON"]);
        connect(strip, &WidgetChannelItem::evt_valueChanged, this, &WidgetChannel::on_valueChanged);
        connect(strip, &WidgetChannelItem::evt_channelChecked, this, &WidgetChannel::on_channelChecked);
        connect(strip, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    }
    m_strips.value(kChannels)->hide();
    // Must be set before any slot runs, since refreshView(), wholeLink() and on_passChanged() use
    // the current strip unchecked.
    m_current = m_strips.value(1);
    m_current->showAsCurrent();
}

QStringList WidgetChannel::comboTexts(Pair pair) const
{
    switch (pair) {
    case PAIR_FRONT:
        return { tr(" 关"), tr(" 以CH1为基准"), tr(" 以CH2为基准") };
    case PAIR_REAR:
        return { tr(" 关"), tr(" 以CH3为基准"), tr(" 以CH4为基准") };
    case PAIR_BASS:
        return { tr(" 关"), tr(" 以CH5为基准"), tr(" 以CH6为基准") };
    }
    return {};
}

// Returns the member itself, so a caller can assign through it, as pairLink() does. The front pair
// is the fallback for any other value.
int& WidgetChannel::reference(Pair pair)
{
    switch (pair) {
    case PAIR_REAR:
        return m_rearRef;
    case PAIR_BASS:
        return m_bassRef;
    case PAIR_FRONT:
        break;
    }
    return m_frontRef;
}

Combobox* WidgetChannel::combo(Pair pair) const
{
    switch (pair) {
    case PAIR_REAR:
        return m_rearCombo;
    case PAIR_BASS:
        return m_bassCombo;
    case PAIR_FRONT:
        break;
    }
    return m_frontCombo;
}

// The result serves both as a mode and as the reference channel's number: routeGain() sends to it
// and wholeLink() selects a strip by it.
int WidgetChannel::linkMode() const
{
    // Only the four whole-car references exist; any other mode is off.
    const int mode = UIGlobalConfig::instance()->linkMode();
    return mode >= LINK_DEBUG_FRONT_LEFT && mode <= LINK_DEBUG_REAR_RIGHT ? mode : LINK_DEBUG_OFF;
}

void WidgetChannel::appendFocusWidgets(QList<QWidget*>& list) const
{
    for (WidgetChannelItem* s : m_strips)
        s->appendFocusWidgets(list);
}

void WidgetChannel::retranslate()
{
    m_frontLabel->setText(tr("前声场联调："));
    m_rearLabel->setText(tr("后声场联调："));
    m_bassLabel->setText(tr("中低音联调："));
    for (Pair pair : { PAIR_FRONT, PAIR_REAR, PAIR_BASS }) {
        const QStringList texts = comboTexts(pair);
        Combobox* box = combo(pair);
        // Texts are replaced in place instead of refilling the box, so the selection stays. The
        // double bound covers a box whose item count differs from the list.
        for (int i = 0; i < texts.size() && i < box->count(); ++i)
            box->setItemText(i, texts.at(i));
    }
    for (WidgetChannelItem* s : qAsConst(m_strips))
        s->retranslate();
}

void WidgetChannel::setFrontIndex(int index)
{
    m_frontCombo->setCurrentIndexQuiet(index);
}

void WidgetChannel::setRearIndex(int index)
{
    m_rearCombo->setCurrentIndexQuiet(index);
}

void WidgetChannel::setBassIndex(int index)
{
    m_bassCombo->setCurrentIndexQuiet(index);
}

// Both channels are linked to the reference, which is also linked to itself; 0 removes a link. For
// the rear pair, num 2 links channels 3 and 4 to 4.
void WidgetChannel::groupPair(Pair pair, int num)
{
    const int a = firstOfPair(pair);
    const int b = a + 1;
    CurveDataManager* model = curves();
    if (num == kPairFirst) {
        model->setLink(a, a);
        model->setLink(b, a);
    } else if (num == kPairSecond) {
        model->setLink(b, b);
        model->setLink(a, b);
    } else {
        model->setLink(a, 0);
        model->setLink(b, 0);
    }
}

void WidgetChannel::setFrontLink(int index)
{
    setPairLink(PAIR_FRONT, index, m_frontRef);
}

void WidgetChannel::setRearLink(int index)
{
    setPairLink(PAIR_REAR, index, m_rearRef);
}

void WidgetChannel::setBassLink(int index)
{
    setPairLink(PAIR_BASS, index, m_bassRef);
}

// Takes over a link state without writing to the device or emitting a signal; pairLink() is the
// counterpart that does both.
void WidgetChannel::setPairLink(Pair pair, int index, int& reference)
{
    if (index < kPairOff || index > kPairSecond)
        return;
    // The pair's first channel is lit when the pair is unlinked.
    const int first = firstOfPair(pair);
    // Rear pair, index 2: 3 - 1 + 2 = 4. Index 0 needs its own case, because the sum would give 2,
    // a channel of the front pair.
    reference = index == kPairOff ? 0 : first - 1 + index;
    // The groups must be set before highlightGroup(), which reads them to find the strips to
    // light.
    groupPair(pair, index);
    highlightGroup(reference != 0 ? reference : first);
}

// Resets every strip first, including the current one, so callers that keep a selection call
// selectStrip() or showAsCurrent() afterwards.
void WidgetChannel::highlightGroup(int channel)
{
    for (WidgetChannelItem* s : qAsConst(m_strips))
        s->showAsNormal();
    for (int m : curves()->linkedChannels(channel)) {
        if (WidgetChannelItem* s = strip(m))
            s->showAsLinked();
    }
}

// Does not reset the strip that was current before; that is left to highlightGroup(). An unknown
// channel leaves the selection as it was.
void WidgetChannel::selectStrip(int channel)
{
    WidgetChannelItem* s = strip(channel);
    if (!s)
        return;
    m_current = s;
    s->showAsCurrent();
}

void WidgetChannel::refreshView()
{
    highlightGroup(m_current->channel());
    m_current->showAsCurrent();
}

void WidgetChannel::sendChannelDB(int channel, float dB)
{
    if (channel < 1 || channel > kChannels)
        return;
    // No request, no signal. After release() this class no longer owns the request; it travels
    // with the signal.
    if (std::unique_ptr<RequestData> request = makeFloatRequest(channelAttrId(channel, ATTR_CH_GAIN), dB))
        emit evt_dataChanged(request.release());
}

void WidgetChannel::showOnOthers(const QList<int>& channels, int except, float value)
{
    for (int m : channels) {
        if (m == except)
            continue;
        if (WidgetChannelItem* s = strip(m))
            s->on_updateUi(value);
    }
}

// Checks the whole-car link first, then the pair, then sends for the channel alone. With whole-car
// mode 3, moving strip 1 to -6 shows -6 on strips 2, 3 and 4 and sends it for channel 3. With bass
// reference 5, moving strip 6 updates strip 5 and sends for channel 5.
void WidgetChannel::routeGain(int n, float value)
{
    const int mode = linkMode();
    if (n >= 1 && n <= kWholeCarChannels && mode != LINK_DEBUG_OFF) {
        showOnOthers({ 1, 2, 3, 4 }, n, value);
        sendChannelDB(mode, value);
        return;
    }
    if (n >= 1 && n <= 6) {
        const Pair pair = n <= 2 ? PAIR_FRONT : (n <= 4 ? PAIR_REAR : PAIR_BASS);
        const int a = firstOfPair(pair);
        const int ref = reference(pair);
        if (ref != 0) {
            showOnOthers({ a, a + 1 }, n, value);
            sendChannelDB(ref, value);
        } else {
            sendChannelDB(n, value);
        }
        return;
    }
    if (n == kChannels)
        sendChannelDB(n, value);
}

// Depends on sender(), so it works only as a slot connected to a strip; a direct call finds no
// strip and returns.
void WidgetChannel::on_valueChanged(float value)
{
    auto* s = qobject_cast<WidgetChannelItem*>(sender());
    if (!s)
        return;
    routeGain(s->channel(), value);
}

// Sends the strip's present gain again as though the user had just moved it, so the partners and
// the device follow the reference.
void WidgetChannel::applyGain(int channel)
{
    if (WidgetChannelItem* s = strip(channel))
        routeGain(channel, s->gain());
}

void WidgetChannel::copyPass(WidgetChannelItem* member, int value, bool onlyWhenDifferent)
{
    // A strip without a page switch has nothing to copy to. The device
    // layer spaces the writes of a group.
    PushButtonSwitch* passSwitch = member ? member->passSwitch() : nullptr;
    if (!passSwitch)
        return;
    if (onlyWhenDifferent && passSwitch->value() == value)
        return;
    // The band panel must be the switch's direct parent; a switch placed deeper is skipped without
    // being changed.
    auto* bandPanel = qobject_cast<WidgetCurveConfig*>(passSwitch->parent());
    if (!bandPanel)
        return;
    // The value is set first and the panel's slot is then called by hand, so the slot runs with
    // the new value in place.
    passSwitch->setValue(static_cast<std::uint8_t>(value));
    bandPanel->on_valuePEQPASSChanged();
}

void WidgetChannel::pairLink(Pair pair, int num)
{
    if (!UIGlobalConfig::instance()->isUiReady())
        return;
    // Only off and the pair's two channels exist; nothing else is recorded
    // or written.
    if (num < kPairOff || num > kPairSecond)
        return;
    const int a = firstOfPair(pair);
    const int b = a + 1;
    const int ref = num == kPairFirst ? a : (num == kPairSecond ? b : 0);
    // Remembered even while the whole-car link holds these channels, so wholeLink() can restore
    // the pair when that link ends.
    reference(pair) = ref;
    // The bass pair lies outside channels 1 to 4 and takes effect at once. Front and rear do so
    // only without a whole-car link; otherwise just the reference and the attribute below are
    // updated.
    if (pair == PAIR_BASS || linkMode() == LINK_DEBUG_OFF) {
        groupPair(pair, num);
        const int chosen = ref != 0 ? ref : a;
        emit evt_channelChecked(chosen);
        highlightGroup(chosen);
        selectStrip(chosen);
        if (ref != 0) {
            applyGain(ref);
            const int partner = ref == a ? b : a;
            // selectStrip() has just made the reference the current strip, so this is the
            // reference's switch. The partner is written only if its value differs.
            PushButtonSwitch* own = m_current->passSwitch();
            if (own)
                copyPass(strip(partner), own->value(), true);
        }
    }
    static const char* const kLogs[]
        = { "on_currentIndexFront 联调= ", "on_currentIndexMiddle 联调= ", "on_currentIndexBehind 联调= " };
    // This table and kLogs are indexed by Pair, so their order must follow the enum.
    static const int kAttrs[] = { ATTR_LINK_FRONT, ATTR_LINK_MIDDLE, ATTR_LINK_BEHIND };
    emit evt_dataChanged(makeByteRequest(kAttrs[pair], static_cast<std::uint8_t>(num)).release());
    qDebug() << kLogs[pair] << num;
}

void WidgetChannel::on_currentIndexFront(int num)
{
    pairLink(PAIR_FRONT, num);
}

void WidgetChannel::on_currentIndexMiddle(int num)
{
    pairLink(PAIR_REAR, num);
}

void WidgetChannel::on_currentIndexBehind(int num)
{
    pairLink(PAIR_BASS, num);
}

// fromUser false brings the view and the groups in line with a mode without sending gains or
// copying pass values. evt_channelChecked can still be emitted in that case.
void WidgetChannel::wholeLink(int value, bool fromUser)
{
    const int m = value >= LINK_DEBUG_FRONT_LEFT && value <= LINK_DEBUG_REAR_RIGHT ? value : LINK_DEBUG_OFF;
    CurveDataManager* model = curves();
    if (m != LINK_DEBUG_OFF) {
        for (int ch = 1; ch <= kWholeCarChannels; ++ch)
            model->setLink(ch, m);
        selectStrip(m);
        showOnOthers({ 1, 2, 3, 4 }, m, strip(m)->gain());
        emit evt_channelChecked(m);
        // routeGain() takes the mode from UIGlobalConfig and not from m, so the stored mode has to
        // be up to date before this runs.
        if (fromUser)
            applyGain(m);
        // Channel 1 now belongs to the group of four, so asking for its group lights all of them.
        highlightGroup(1);
    } else {
        for (int ch = 1; ch <= kWholeCarChannels; ++ch)
            model->setLink(ch, 0);
        if (fromUser) {
            emit evt_channelChecked(1);
            highlightGroup(1);
            selectStrip(1);
        }
        // Each linked pair is selected in turn and the last one stays current: with front
        // reference 2, rear reference 3 and bass off, strip 3 ends up selected.
        for (Pair pair : { PAIR_FRONT, PAIR_REAR, PAIR_BASS }) {
            const int ref = reference(pair);
            if (ref == 0)
                continue;
            groupPair(pair, ref == firstOfPair(pair) ? kPairFirst : kPairSecond);
            emit evt_channelChecked(ref);
            highlightGroup(ref);
            selectStrip(ref);
        }
    }
    // highlightGroup() may have run after the selection and cleared its look, so it is drawn again
    // here.
    m_current->showAsCurrent();
    if (!fromUser)
        return;
    PushButtonSwitch* own = m_current->passSwitch();
    if (!own)
        return;
    const int value0 = own->value();
    // The linked list can contain the current channel itself, which is the source and must be left
    // out.
    for (int ch : model->linkedChannels(m_current->channel())) {
        if (ch != m_current->channel())
            copyPass(strip(ch), value0, false);
    }
}

void WidgetChannel::on_linkWholeChanged(CONFIG_LINK_DEBUG value)
{
    wholeLink(value, true);
}

void WidgetChannel::applyWholeLink(int value)
{
    wholeLink(value, false);
}

// Writes zero to the four link attributes only; the remembered references, the groups and the
// combo boxes are not touched.
void WidgetChannel::clearLinkAttributes()
{
    for (int attr : { ATTR_LINK_FRONT, ATTR_LINK_MIDDLE, ATTR_LINK_BEHIND, ATTR_LINK_WHOLE })
        emit evt_dataChanged(makeByteRequest(attr, 0).release());
}

void WidgetChannel::on_channelChecked(int num)
{
    qDebug() << "WidgetChannel::on_channelChecked" << num;
    qDebug() << "on_channelChecked" << num;
    WidgetChannelItem* s = strip(num);
    // Choosing the strip that is already current does nothing, so listeners hear only of real
    // changes. on_carChecked() follows the same rule.
    if (!s || s == m_current)
        return;
    emit evt_channelChecked(num);
    highlightGroup(num);
    selectStrip(num);
}

void WidgetChannel::on_carChecked(int num)
{
    qDebug() << "on_carChecked" << num;
    WidgetChannelItem* s = strip(num);
    if (!s || s == m_current)
        return;
    emit evt_channelChecked(num);
    highlightGroup(num);
    selectStrip(num);
}

void WidgetChannel::on_allEnable(bool flag)
{
    for (WidgetChannelItem* s : qAsConst(m_strips))
        s->showMuted(flag);
}

// The value comes from the switch that fired, but the group is that of the current strip. Each
// other member is written even if it already has the value.
void WidgetChannel::on_passChanged()
{
    qDebug() << "on_passChanged";
    auto* source = qobject_cast<PushButtonSwitch*>(sender());
    if (!source)
        return;
    const int value = source->value();
    const int c = m_current->channel();
    for (int ch : curves()->linkedChannels(c)) {
        if (ch != c)
            copyPass(strip(ch), value, false);
    }
}

// An unknown channel gives NaN, which compares unequal to everything including itself, so callers
// have to test with std::isnan().
float WidgetChannel::channelGain(int channel) const
{
    WidgetChannelItem* s = strip(channel);
    return s ? s->gain() : std::numeric_limits<float>::quiet_NaN();
}

void WidgetChannel::setChannelGain(int channel, float dB)
{
    if (WidgetChannelItem* s = strip(channel))
        s->setGain(dB);
}

// An unknown channel reads as not muted; callers cannot tell the two apart. channelPhase() answers
// false in the same way.
bool WidgetChannel::channelMute(int channel) const
{
    WidgetChannelItem* s = strip(channel);
    return s && s->isMuted();
}

void WidgetChannel::setChannelMute(int channel, std::uint8_t value)
{
    if (WidgetChannelItem* s = strip(channel))
        s->setMuted(value);
}

bool WidgetChannel::channelPhase(int channel) const
{
    WidgetChannelItem* s = strip(channel);
    return s && s->isInverted();
}

void WidgetChannel::setChannelPhase(int channel, std::uint8_t value)
{
    if (WidgetChannelItem* s = strip(channel))
        s->setInverted(value);
}
