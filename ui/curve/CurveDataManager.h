#pragma once

#include "ui/curve/CurveData.h"
#include "ui/curve/CurveInfo.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QPaintDevice;

// The registry of the channels' curve models and the keeper of the link
// groups. A group key is a channel number, the group's reference channel;
// every registered channel has a (often empty) list under its own number.
// It belongs to the GUI thread: the panels and the main window's reply
// dispatch use it there, and it has no lock.
class CurveDataManager : public QObject
{
    Q_OBJECT
public:
    static CurveDataManager* instance();

    void createCurveData(int channel);
    CurveData* curveData(int channel) const;
    void setCurrentChannel(int channel) { m_currentChannel = channel; }
    int currentChannel() const { return m_currentChannel; }

    void setFreqType(int channel, int freqType);
    int freqTypeOf(int channel) const; // 0 when unregistered
    // False when either this channel or the current one is unregistered.
    bool isSameFreqType(int channel) const;
    int groupId(int channel) const; // 0 not linked, -1 unregistered

    const CurveInfo* pointData(int channel, int key) const;
    void freezePoint(int channel, int key);
    void unfreezePoint(int channel, int key);

    void drawGrid(QPaintDevice* target, int channel, const QColor& gridColor, const QFont& font,
        const QColor& labelColor, int unused1 = 0, int unused2 = 0) const;
    void drawCurve(
        QPaintDevice* target, int channel, const QColor& curveColor, const QColor& fillColor, bool fill);

    // Applies the change to the channel, then to every other member of its
    // group in join order. The id is ignored.
    void updatePoint(int channel, int key, int id, int curveType, float q, float gain, float freq,
        float reserved, int filterType, int slopeIndex);
    void updatePoint(int channel, int key, const CurveInfo& info);

    QList<int> groupMembers(int channel) const; // empty unless the channel is a group key
    QList<int> linkedChannels(int channel) const; // the channel's whole group, itself included
    void setLink(int channel, int groupKey);
    void makeReference(int channel);
    void detachChannel(int channel);
    void detachPair(int a, int b);
    void clearGroups();
    void copyPoints(int from, int to);
    int firstEmptyGroup() const;

    // Tests only: forgets every channel and group and makes channel 1
    // current. The models are kept alive, not deleted, so a widget left over
    // from an earlier test never points at freed memory.
    void reset();

private:
    CurveDataManager() = default;

    using Group = QList<CurveData*>;
    void leaveGroup(CurveData* data);
    void removeMember(Group& group, CurveData* data);
    void settleRemaining(int key);

    std::map<int, Group> m_groups;
    std::map<int, CurveData*> m_channels;
    int m_currentChannel = 1;
    std::vector<std::unique_ptr<CurveData>> m_models; // every model ever made
};

// Draws text centred on x with its baseline half an ascent below y.
void drawCentredText(
    QPaintDevice* target, const QFont& font, const QColor& color, int x, int y, const QString& text);
