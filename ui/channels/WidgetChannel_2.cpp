/*
 * Runs the twelve strips as one panel: it keeps one of them current, joins them into link groups,
 * and builds the gain, link and bridge requests. Group membership lives in the shared
 * CurveDataManager and the bridge state in bridgeFlags; the two matrices held here are their bit
 * form for the device. A link change edits the model first, then redraws the strips, then sends a
 * matrix rebuilt from the model. Matrices that arrive as bytes take the opposite way, into the
 * model, the flags and the strips, and are not sent back.
 */
#include "ui/channels/WidgetChannel_2.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>

namespace
{

CurveDataManager* curves()
{
    return CurveDataManager::instance();
}

const char* const kBridgeLogs[kBridgeablePairs]
    = { "CH12处于桥接状态", "CH34处于桥接状态", "CH56处于桥接状态", "CH78处于桥接状态" };

} // namespace

WidgetChannel_2::WidgetChannel_2(QWidget* parent)
    : Widget(parent)
{
    resize(910, 240);
    // Twelve strips alike. The slider sets its other look over these; the
    // buttons carry no sheet (they paint their looks as shared pictures).
    shareStyleSheets(this,
        { QStringLiteral("QComboBoxUniversal"), QStringLiteral("WidgetChannelLabelText"),
            QStringLiteral("WidgetChannelLineEdit"), QStringLiteral("WidgetChannelSlider") });
    const QStringList names = freqTypeNames();
    for (int i = 1; i <= kChannels; ++i) {
        // Offset 0 gives the base of the channel's attribute block, to which the strip adds its
        // own offsets.
        auto* strip = new WidgetChannelItem_2(channelAttrId(i, 0), this);
        m_strips.insert(i, strip);
        // Strips are 69 wide and 75 apart: the twelfth starts at 15 + 75 * 11 = 840 and ends at
        // 909, just inside the width of 910.
        strip->buildStrip(names, i, 0.0f, 15 + 75 * (i - 1), 6, 69, 234, styleSheetMap["WidgetChannelSlider"],
            styleSheetMap["WidgetChannelSlider_ON"]);
        connect(strip, &WidgetChannelItem_2::evt_channelChecked, this, &WidgetChannel_2::on_channelChecked);
        connect(strip, &WidgetChannelItem_2::evt_valueChanged, this, &WidgetChannel_2::on_valueChanged);
        connect(strip, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(strip, &WidgetChannelItem_2::evt_linkChanged, this, &WidgetChannel_2::on_linkChanged);
        connect(
            strip, &WidgetChannelItem_2::evt_freqTypeChanged, this, &WidgetChannel_2::evt_freqTypeChanged);
        connect(strip, &WidgetChannelItem_2::evt_SoloChanged, this, &WidgetChannel_2::on_soloValueChanged);
    }
    // From here on there is a current strip at all times; currentChannel() and the link code use
    // it without a null check.
    m_current = m_strips.value(1);
    m_current->showAsCurrent();
}

QStringList WidgetChannel_2::freqTypeNames() const
{
    return { tr(" 高频"), tr(" 中频"), tr(" 低频"), tr(" 中高频"), tr(" 中低频"), tr(" 全频") };
}

int WidgetChannel_2::currentChannel() const
{
    return m_current->channel();
}

// Gives the channel of the strip whose signal is being handled, or 0 if the sender is not a strip.
// It is meaningful only while a slot runs.
int WidgetChannel_2::senderChannel() const
{
    auto* strip = qobject_cast<WidgetChannelItem_2*>(sender());
    return strip ? m_strips.key(strip, 0) : 0;
}

// A channel without a strip is ignored, here and in the other setters.
void WidgetChannel_2::setChannelGain(int channel, float dB)
{
    if (WidgetChannelItem_2* s = strip(channel))
        s->setGain(dB);
}

void WidgetChannel_2::setChannelMute(int channel, std::uint8_t value)
{
    if (WidgetChannelItem_2* s = strip(channel))
        s->setMuted(value);
}

void WidgetChannel_2::setChannelPhase(int channel, std::uint8_t value)
{
    if (WidgetChannelItem_2* s = strip(channel))
        s->setInverted(value);
}

void WidgetChannel_2::setChannelFreqType(int channel, int freqType)
{
    WidgetChannelItem_2* s = strip(channel);
    if (!s)
        return;
    s->setFreqType(freqType);
    // The strip leaves the table to its caller. The table counts from 0, so type 6 is stored as 5;
    // the null check above has already ruled out channels without a strip.
    freqTypeTable[channel - 1] = freqType - 1;
}

float WidgetChannel_2::channelGain(int channel) const
{
    WidgetChannelItem_2* s = strip(channel);
    return s ? s->gain() : 0.0f;
}

bool WidgetChannel_2::channelMute(int channel) const
{
    WidgetChannelItem_2* s = strip(channel);
    return s && s->isMuted();
}

bool WidgetChannel_2::channelPhase(int channel) const
{
    WidgetChannelItem_2* s = strip(channel);
    return s && s->isInverted();
}

int WidgetChannel_2::channelFreqType(int channel) const
{
    WidgetChannelItem_2* s = strip(channel);
    // 0 is no valid type, since types start at 1, so it marks a missing strip.
    return s ? s->freqType() : 0;
}

void WidgetChannel_2::setPassSwitch(int channel, PushButtonSwitch* passSwitch)
{
    if (WidgetChannelItem_2* s = strip(channel))
        s->setPassSwitch(passSwitch);
}

// Every strip is first set to normal, so one that has just left the group loses its linked look.
// The current strip gets no special treatment here; callers must mark it afterwards.
void WidgetChannel_2::highlightGroup(int channel)
{
    for (WidgetChannelItem_2* s : qAsConst(m_strips))
        s->showAsNormal();
    for (int m : curves()->linkedChannels(channel)) {
        if (WidgetChannelItem_2* s = strip(m))
            s->showAsLinked();
    }
}

void WidgetChannel_2::showCurrentGroup()
{
    highlightGroup(m_current->channel());
    // Has to follow highlightGroup(), which has just painted this strip as normal or linked.
    m_current->showAsCurrent();
}

void WidgetChannel_2::refreshView()
{
    showCurrentGroup();
}

void WidgetChannel_2::retranslate()
{
    for (WidgetChannelItem_2* s : qAsConst(m_strips))
        s->retranslate();
}

void WidgetChannel_2::appendFocusWidgets(QList<QWidget*>& list) const
{
    for (WidgetChannelItem_2* s : m_strips)
        s->appendFocusWidgets(list);
}

void WidgetChannel_2::on_channelChecked(int num)
{
    qDebug() << "WidgetChannel::on_channelChecked" << num;
    WidgetChannelItem_2* s = strip(num);
    // A click on the current strip changes nothing, so the signal and the redraw are skipped.
    if (!s || s == m_current)
        return;
    qDebug() << "on_channelChecked" << num;
    // Sent while m_current is still the old strip: a receiver that asks currentChannel() gets the
    // previous channel.
    emit evt_channelChecked(num);
    // Makes the clicked channel the key of its group, before the group is read for the highlight.
    curves()->makeReference(num);
    highlightGroup(num);
    m_current = s;
    s->showAsCurrent();
}

// Like on_channelChecked(), but without makeReference(): a choice on the car view leaves the
// group's key where it was.
void WidgetChannel_2::on_carChecked(int num)
{
    WidgetChannelItem_2* s = strip(num);
    if (!s || s == m_current)
        return;
    qDebug() << "on_carChecked" << num;
    emit evt_channelChecked(num);
    highlightGroup(num);
    m_current = s;
    s->showAsCurrent();
}

// Gives a member the pass state of the current channel and reports whether that was possible. It
// fails if the member has no pass switch even after asking for one, or if the switch does not sit
// directly in a WidgetCurveConfig.
bool WidgetChannel_2::copyPassTo(WidgetChannelItem_2* member, int value)
{
    if (!member->passSwitch())
        emit evt_passSwitchNeeded(member->channel());
    // Read again, because a receiver of the signal may have supplied the switch through
    // setPassSwitch() in the meantime.
    PushButtonSwitch* passSwitch = member->passSwitch();
    if (!passSwitch)
        return false;
    auto* bandPanel = qobject_cast<WidgetCurveConfig*>(passSwitch->parent());
    if (!bandPanel)
        return false;
    passSwitch->setValue(static_cast<std::uint8_t>(value));
    // The panel's change handler is called directly after the value is set, so that the new state
    // is processed as a change of that panel.
    bandPanel->on_valuePEQPASSChanged();
    return true;
}

// The result depends on the switch value and on whether the strip is the current one. On at
// another strip joins it to the current group, and off takes it out. At the current strip, on
// detaches that channel and off dissolves its whole group.
void WidgetChannel_2::on_linkChanged(int value)
{
    const int s = senderChannel();
    WidgetChannelItem_2* S = strip(s);
    if (!S)
        return;
    WidgetChannelItem_2* C = m_current;
    const int c = C->channel();
    CurveDataManager* model = curves();

    if (value == 1 && S != C) {
        // Group id 0 means no group yet, so the current channel first becomes the key of a new
        // one. With channel 1 current and alone, linking channel 3 gives setLink(1, 1) and then
        // setLink(3, 1).
        if (model->groupId(c) == 0)
            model->setLink(c, c);
        model->setLink(s, model->groupId(c));
        showCurrentGroup();
        // The joining member takes the group's gain on screen only; the
        // device applies the group's one gain request to every member.
        S->on_updateUi(C->gain());
        PushButtonSwitch* own = C->passSwitch();
        PushButtonSwitch* theirs = S->passSwitch();
        // Copied only if the two states differ, so a member that already agrees does not run its
        // panel's change handler.
        if (own && theirs && own->value() != theirs->value())
            copyPassTo(S, own->value());
        sendLinkMatrix();
    } else if (value == 1) {
        model->detachChannel(c);
        showCurrentGroup();
        sendLinkMatrix();
    } else if (S != C) {
        model->setLink(s, 0);
        showCurrentGroup();
        sendLinkMatrix();
    } else {
        // The group the current channel is in, whether or not it is the
        // key: after a selection on the car view it need not be.
        const QList<int> members = model->linkedChannels(c);
        // The member list was taken before the loop, since each setLink() changes the group it was
        // read from.
        for (int m : members)
            model->setLink(m, 0);
        showCurrentGroup();
        sendLinkMatrix();
    }
}

void WidgetChannel_2::on_valueChanged(float value)
{
    const int s = senderChannel();
    if (s == 0)
        return;
    const QList<int> linked = curves()->linkedChannels(s);
    // An unlinked channel sends its own gain; its strip already shows the value.
    if (linked.isEmpty()) {
        sendChannelDB(s, value);
        return;
    }
    for (int i = 0; i < linked.size(); ++i) {
        if (WidgetChannelItem_2* member = strip(linked.at(i)))
            member->on_updateUi(value);
        // One request serves the whole group. If linkedChannels() gives 2, 5 and 7 and the slider
        // of 5 moves, all three strips show the value but only channel 2 is sent.
        if (i == 0)
            sendChannelDB(linked.at(0), value);
    }
}

// A channel outside 1..12, or a value for which no request is made, sends nothing. The receiver of
// the signal takes over the request.
void WidgetChannel_2::sendChannelDB(int channel, float dB)
{
    qDebug() << "sendChannelDB" << channel;
    if (channel < 1 || channel > kChannels)
        return;
    if (std::unique_ptr<RequestData> request = makeFloatRequest(channelAttrId(channel, ATTR_CH_GAIN), dB))
        emit evt_dataChanged(request.release());
}

void WidgetChannel_2::on_freqTypeChanged(int, int) { }

// Carries a pass change over to the rest of the current channel's group. The sender is taken to be
// the current channel's switch, as only its value is read.
void WidgetChannel_2::on_passChanged()
{
    qDebug() << "on_passChanged";
    auto* source = qobject_cast<PushButtonSwitch*>(sender());
    if (!source)
        return;
    const int value = source->value();
    const int c = m_current->channel();
    // The device layer spaces the members' writes; the window does not wait.
    for (int m : curves()->linkedChannels(c)) {
        // The current channel already has the new state; copying it back would run its handler
        // again.
        if (m == c)
            continue;
        if (WidgetChannelItem_2* member = strip(m))
            copyPassTo(member, value);
    }
}

// Solo is carried out by muting the other strips. Soloing 3 mutes the eleven others. Soloing 4 as
// well unmutes 4 and leaves the rest. Ending solo on 3 then mutes 3, since 4 is still soloed.
void WidgetChannel_2::on_soloValueChanged()
{
    WidgetChannelItem_2* S = strip(senderChannel());
    if (!S)
        return;
    // A soloed strip must be audible. click() is used in place of setValue() so that the change
    // takes the same way as a user's click and reaches the device.
    if (S->soloSwitch()->isOn() && S->muteSwitch()->isOn())
        S->muteSwitch()->click();
    int soloed = 0;
    for (WidgetChannelItem_2* t : qAsConst(m_strips)) {
        if (t->soloSwitch()->isOn())
            ++soloed;
    }
    for (WidgetChannelItem_2* t : qAsConst(m_strips)) {
        const bool solo = t->soloSwitch()->isOn();
        const bool muted = t->muteSwitch()->isOn();
        // With no solo left, the other muted strips are opened again; the strip whose solo was
        // just switched off is left as it is.
        if (soloed == 0) {
            if (t != S && !solo && muted)
                t->muteSwitch()->click();
        } else if (!solo && !muted) {
            t->muteSwitch()->click();
        }
    }
}

void WidgetChannel_2::on_bridgeChanged()
{
    qDebug() << "on_bridgeChanged" << bridgeFlags[0] << bridgeFlags[1] << bridgeFlags[2] << bridgeFlags[3];
    // The links go first: the link matrix sent below is built from the model, so both the reset
    // and the detaching of bridged pairs must be done by then. The redraw comes last because
    // setBridged() also changes link switches.
    resetLinks();
    applyBridgeState(bridgeFlags);
    sendLinkMatrix();
    sendBridgeMatrix(bridgeFlags);
    showCurrentGroup();
}

void WidgetChannel_2::applyBridgeState(const int flags[kBridgeablePairs])
{
    for (int p = 1; p <= kBridgeablePairs; ++p) {
        // Pair p covers channels 2p - 1 and 2p: pair 2 is channels 3 and 4, with its flag at index
        // 1.
        WidgetChannelItem_2* first = strip(2 * p - 1);
        WidgetChannelItem_2* second = strip(2 * p);
        if (flags[p - 1] != 0) {
            first->setBridged(true, true);
            second->setBridged(true, false);
            // A bridged pair is taken out of link grouping in the model; the strips do not show
            // this until the next showCurrentGroup().
            curves()->detachPair(2 * p - 1, 2 * p);
        } else {
            first->setBridged(false, false);
            second->setBridged(false, false);
        }
    }
}

void WidgetChannel_2::sendBridgeMatrix(const int flags[kBridgeablePairs])
{
    m_bridgeMatrix = bridgeWords(flags);
    emit evt_dataChanged(makeMatrixRequest(ATTR_BRIDGE_MATRIX, m_bridgeMatrix).release());
    qDebug() << "on_bridgeChanged" << (m_bridgeMatrix[0] & 0xFF);
}

// Word k - 1 belongs to channel k, and bit m - 1 in it stands for channel m. If group 1 holds
// channels 1 and 3, word 0 becomes binary 101, which is 5. A channel without members has just its
// own bit, so word 2 is 4.
void WidgetChannel_2::sendLinkMatrix()
{
    m_linkMatrix.fill(0);
    for (auto it = m_strips.cbegin(); it != m_strips.cend(); ++it) {
        const int k = it.key();
        qDebug() << "联调基准通道" << k;
        for (int m : curves()->groupMembers(k)) {
            if (m < 1 || m > kMatrixChannels)
                continue;
            m_linkMatrix[k - 1] |= static_cast<std::uint16_t>(1u << (m - 1));
            qDebug() << "被联调" << m;
        }
    }
    // Each channel's own bit is set even without a group; applyLinkMatrix() counts on this when it
    // looks for real groups.
    for (int k = 1; k <= kMatrixChannels; ++k)
        m_linkMatrix[k - 1] |= static_cast<std::uint16_t>(1u << (k - 1));
    qDebug() << "on_linkChanged" << (m_linkMatrix[0] & 0xFF);
    emit evt_dataChanged(makeMatrixRequest(ATTR_LINK_MATRIX, m_linkMatrix).release());
}

// Rebuilds the groups from the device's words. A word 0 of 5 links channel 3 to key 1 and, with
// two bits counted, channel 1 to itself. Links are only added here, so old groups stay unless
// resetLinks() has run before.
void WidgetChannel_2::applyLinkMatrix(const unsigned char* bytes)
{
    m_linkMatrix = wordsFromBytes(bytes);
    CurveDataManager* model = curves();
    for (int k = 1; k <= kMatrixChannels; ++k) {
        const std::uint16_t word = m_linkMatrix[k - 1];
        int count = 0;
        for (int m = 1; m <= kMatrixChannels; ++m) {
            if ((word & (1u << (m - 1))) == 0)
                continue;
            ++count;
            if (m != k)
                model->setLink(m, k);
        }
        // One bit is just the channel's own, which makes no group.
        if (count > 1)
            model->setLink(k, k);
    }
    showCurrentGroup();
}

void WidgetChannel_2::applyBridgeMatrix(const unsigned char* bytes)
{
    m_bridgeMatrix = wordsFromBytes(bytes);
    // Cleared first, so that a pair missing from the new matrix ends up not bridged.
    for (int& flag : bridgeFlags)
        flag = 0;
    for (int i = 1; i <= kMatrixChannels; ++i) {
        const int pair = bridgedPairOfWord(i, m_bridgeMatrix[i - 1]);
        // A negative result means that the word describes no bridged pair.
        if (pair < 0)
            continue;
        bridgeFlags[pair] = 1;
        qDebug() << kBridgeLogs[pair];
    }
    applyBridgeState(bridgeFlags);
    showCurrentGroup();
}

// Clears the groups, the matrix and the solo switches on this side only. Telling the device is up
// to the caller, as on_bridgeChanged() does with sendLinkMatrix().
void WidgetChannel_2::resetLinks()
{
    m_linkMatrix.fill(0);
    curves()->clearGroups();
    showCurrentGroup();
    for (WidgetChannelItem_2* s : qAsConst(m_strips))
        s->soloSwitch()->setValue(0);
}
