/*
 * Maps channel numbers to curve models and keeps the link groups through which one point edit
 * reaches several channels. Callers name a channel, and the call is passed to its model; for an
 * unregistered channel it does nothing or returns a neutral value. Membership is stored twice, as
 * the group key in each model and as a list under that key, so the linking methods have to change
 * both together. An edit made through updatePoint goes to the channel's own model first and then
 * to the other models in its list. Key 0 means not linked, which is why the lookups treat it as no
 * group.
 */
#include "ui/curve/CurveDataManager.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

CurveDataManager* CurveDataManager::instance()
{
    // Lives until the process ends, like the other UI singletons.
    static CurveDataManager* manager = new CurveDataManager;
    return manager;
}

void CurveDataManager::createCurveData(int channel)
{
    qDebug() << "第" << channel << "号界面创建数据缓存";
    // Registering a channel again unlinks its old model. The loop covers a group keyed by this
    // channel that the channel itself never joined: after only setLink(3, 5), list 5 holds just 3
    // while channel 5 still has key 0, so detachChannel(5) returns early and channel 3 is unlinked
    // here.
    if (curveData(channel)) {
        // The earlier model leaves its group first, so no list keeps it.
        detachChannel(channel);
        for (CurveData* member : m_groups[channel])
            member->setGroupKey(0);
    }
    // The earlier model stays in m_models, so pointers to it remain valid, while m_channels now
    // leads to the new one.
    m_models.push_back(std::make_unique<CurveData>(channel));
    m_channels[channel] = m_models.back().get();
    // Also creates the list when there was none, which lets firstEmptyGroup find the channel.
    m_groups[channel].clear();
}

CurveData* CurveDataManager::curveData(int channel) const
{
    const auto it = m_channels.find(channel);
    return it == m_channels.end() ? nullptr : it->second;
}

void CurveDataManager::setFreqType(int channel, int freqType)
{
    if (CurveData* data = curveData(channel))
        data->setFreqType(freqType);
}

int CurveDataManager::freqTypeOf(int channel) const
{
    const CurveData* data = curveData(channel);
    return data ? data->freqType() : 0;
}

bool CurveDataManager::isSameFreqType(int channel) const
{
    const CurveData* data = curveData(channel);
    const CurveData* current = curveData(m_currentChannel);
    return data && current && data->freqType() == current->freqType();
}

int CurveDataManager::groupId(int channel) const
{
    const CurveData* data = curveData(channel);
    return data ? data->groupKey() : -1;
}

const CurveInfo* CurveDataManager::pointData(int channel, int key) const
{
    const CurveData* data = curveData(channel);
    return data ? data->pointData(key) : nullptr;
}

void CurveDataManager::freezePoint(int channel, int key)
{
    if (CurveData* data = curveData(channel))
        data->freezePoint(key);
}

void CurveDataManager::unfreezePoint(int channel, int key)
{
    if (CurveData* data = curveData(channel))
        data->unfreezePoint(key);
}

void CurveDataManager::drawGrid(QPaintDevice* target, int channel, const QColor& gridColor, const QFont& font,
    const QColor& labelColor, int, int) const
{
    if (const CurveData* data = curveData(channel))
        data->drawGrid(target, gridColor, font, labelColor);
}

void CurveDataManager::drawCurve(
    QPaintDevice* target, int channel, const QColor& curveColor, const QColor& fillColor, bool fill)
{
    if (CurveData* data = curveData(channel))
        data->drawCurve(target, curveColor, fillColor, fill);
}

void CurveDataManager::updatePoint(int channel, int key, int id, int curveType, float q, float gain,
    float freq, float reserved, int filterType, int slopeIndex)
{
    CurveData* data = curveData(channel);
    if (!data)
        return;
    // The channel's own point is set before the group is served, because setPointLike takes over
    // the finished shape from it.
    data->setPoint(key, id, curveType, q, gain, freq, reserved, filterType, slopeIndex);
    const auto group = m_groups.find(data->groupKey());
    if (data->groupKey() == 0 || group == m_groups.end())
        return;
    // Null when this channel has no such point; the other members then get the plain values
    // through setPoint.
    const EQPointInfo* done = data->pointInfo(key);
    for (CurveData* member : group->second) {
        if (member == data)
            continue;
        if (done)
            member->setPointLike(*done, curveType, q, gain, freq, reserved, filterType, slopeIndex);
        else
            member->setPoint(key, id, curveType, q, gain, freq, reserved, filterType, slopeIndex);
    }
}

void CurveDataManager::updatePoint(int channel, int key, const CurveInfo& info)
{
    updatePoint(channel, key, info.id, info.curveType, info.q, info.gain, info.freq, info.reserved,
        info.filterType, info.slopeIndex);
}

QList<int> CurveDataManager::groupMembers(int channel) const
{
    QList<int> members;
    const auto group = m_groups.find(channel);
    if (channel == 0 || group == m_groups.end())
        return members;
    for (const CurveData* member : group->second)
        members.append(member->channel());
    return members;
}

QList<int> CurveDataManager::linkedChannels(int channel) const
{
    const CurveData* data = curveData(channel);
    if (!data || data->groupKey() == 0)
        return {};
    // Looks up by the group key, not the channel, so each member gets the same list: with 2 and 3
    // linked under key 2, asking for 3 gives 2 and 3.
    return groupMembers(data->groupKey());
}

void CurveDataManager::removeMember(Group& group, CurveData* data)
{
    // The key is cleared only if the model really was in this list, so a model linked elsewhere
    // keeps its key.
    if (group.removeAll(data) > 0)
        data->setGroupKey(0);
}

// What is left of the group under `key` after members went: one member is
// no group, two or more are re-keyed to the first of them.
void CurveDataManager::settleRemaining(int key)
{
    // Example: list 2 held 2, 3 and 4, and 2 has left. The first member is now 3, so 3 and 4 get
    // key 3 and the list moves from key 2 to key 3.
    Group& group = m_groups[key];
    if (group.size() <= 1) {
        for (CurveData* member : group)
            member->setGroupKey(0);
        group.clear();
        return;
    }
    const int newKey = group.first()->channel();
    for (CurveData* member : group)
        member->setGroupKey(newKey);
    if (newKey == key)
        return;
    // The copy is needed because group refers to the list being cleared. Appending keeps whatever
    // is already listed under the new key.
    Group moved = group;
    group.clear();
    m_groups[newKey].append(moved);
}

void CurveDataManager::leaveGroup(CurveData* data)
{
    const int key = data->groupKey();
    const auto group = m_groups.find(key);
    if (key == 0 || group == m_groups.end() || !group->second.contains(data))
        return;
    // This sets the model's key to 0, so the code below works with the key saved at the top.
    removeMember(group->second, data);
    // A key channel that leaves hands the group to the first member left:
    // a group keyed by a channel outside it would link its members to that
    // channel in the link matrix.
    if (data->channel() == key || group->second.size() <= 1)
        settleRemaining(key);
}

// Links the channel to a group, or unlinks it when groupKey is 0. The reference channel is not
// added along with it; it joins its own list through a call with its own number, such as
// setLink(2, 2).
void CurveDataManager::setLink(int channel, int groupKey)
{
    CurveData* data = curveData(channel);
    if (!data || (groupKey != 0 && !curveData(groupKey)))
        return;
    leaveGroup(data);
    if (groupKey == 0)
        return;
    data->setGroupKey(groupKey);
    // The channel takes over the reference channel's points. copyPoints writes to this one model
    // only, so the other members are not touched.
    copyPoints(groupKey, channel);
    m_groups[groupKey].append(data);
}

// Re-keys the whole group to this channel. The order of the members and their points stay as they
// are.
void CurveDataManager::makeReference(int channel)
{
    CurveData* data = curveData(channel);
    if (!data)
        return;
    const int key = data->groupKey();
    const auto group = m_groups.find(key);
    if (key == 0 || key == channel || group == m_groups.end())
        return;
    Group moved = group->second;
    group->second.clear();
    for (CurveData* member : moved)
        member->setGroupKey(channel);
    m_groups[channel].append(moved);
}

void CurveDataManager::detachChannel(int channel)
{
    CurveData* data = curveData(channel);
    if (!data)
        return;
    const int key = data->groupKey();
    const auto group = m_groups.find(key);
    if (key == 0 || group == m_groups.end())
        return;
    group->second.removeAll(data);
    data->setGroupKey(0);
    // Runs after each removal, whereas leaveGroup settles only when the key channel leaves or at
    // most one member remains.
    settleRemaining(key);
}

void CurveDataManager::detachPair(int a, int b)
{
    CurveData* first = curveData(a);
    CurveData* second = curveData(b);
    auto detachFrom = [this, first, second](CurveData* of) {
        if (!of)
            return;
        const int key = of->groupKey();
        const auto group = m_groups.find(key);
        if (key == 0 || group == m_groups.end())
            return;
        // Both models are taken out before the rest is settled, so neither can be picked as the
        // new key. If they shared a group, the second detachFrom call finds key 0 and returns.
        if (first)
            removeMember(group->second, first);
        if (second)
            removeMember(group->second, second);
        of->setGroupKey(0);
        settleRemaining(key);
    };
    detachFrom(first);
    detachFrom(second);
}

void CurveDataManager::clearGroups()
{
    for (auto& entry : m_groups) {
        for (CurveData* member : entry.second)
            member->setGroupKey(0);
        entry.second.clear();
    }
    // Catches registered models that carry a key without being in a list. The emptied lists stay
    // in the map.
    for (auto& entry : m_channels)
        entry.second->setGroupKey(0);
}

void CurveDataManager::copyPoints(int from, int to)
{
    const CurveData* source = curveData(from);
    CurveData* target = curveData(to);
    if (!source || !target)
        return;
    auto copy = [source, target](int key) {
        // A key either side lacks is skipped.
        const CurveInfo* info = source->pointData(key);
        if (!info)
            return;
        target->setPoint(key, info->id, info->curveType, info->q, info->gain, info->freq, info->reserved,
            info->filterType, info->slopeIndex);
    };
    // The two crossover points are taken off the count, leaving the last band key: with 12 points
    // the loop ends at key 10. This relies on band keys without gaps.
    const int bands = source->pointCount() - 2;
    for (int key = kFirstBandKey; key <= bands; ++key)
        copy(key);
    copy(LPF_POINT_KEY);
    copy(HPF_POINT_KEY);
}

int CurveDataManager::firstEmptyGroup() const
{
    // The map is ordered, so the lowest channel number with an empty list is returned.
    for (const auto& entry : m_groups) {
        if (entry.second.isEmpty())
            return entry.first;
    }
    return -1;
}

void CurveDataManager::reset()
{
    m_groups.clear();
    m_channels.clear();
    m_currentChannel = 1;
}

void drawCentredText(
    QPaintDevice* target, const QFont& font, const QColor& color, int x, int y, const QString& text)
{
    QPainter painter(target);
    painter.setFont(font);
    painter.setPen(color);
    // Read from the painter after setFont, so the widths match the target device. A text 40 wide
    // at x = 100 starts at 80; with an ascent of 12 and y = 50 its baseline is at 56.
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawText(x - metrics.horizontalAdvance(text) / 2, y + metrics.ascent() / 2, text);
}
