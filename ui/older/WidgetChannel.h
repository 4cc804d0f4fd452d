// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include "ui/foundation/Widget.h"
#include "ui/older/WidgetConnect.h"

#include <QList>
#include <QMap>
#include <cstdint>

// Declares a panel that keeps its channel strips in a map keyed by channel number and holds one
// reference channel for each of three pairs. The slots take in gain values, channel choices, combo
// indexes and the whole-car link mode. Pair work goes through the private Pair enum, whose numeric
// value yields the pair's channel numbers, so the three combos can share one set of helpers.
class Combobox;
class Label;
class WidgetChannelItem;

// Older seven-channel strip panel: channels linked in fixed pairs (front
// CH1/CH2, rear CH3/CH4, bass CH5/CH6) behind a chosen reference channel,
// or CH1..CH4 behind one whole-car reference.
class WidgetChannel : public Widget
{
    Q_OBJECT
public:
    // The three pairs take channels 1 to 6, so channel 7 belongs to none of them.
    static constexpr int kChannels = 7;

    explicit WidgetChannel(QWidget* parent = nullptr);

    void appendFocusWidgets(QList<QWidget*>& list) const;
    void retranslate();
    // Quiet: the combo shows the index.
    void setFrontIndex(int index);
    void setRearIndex(int index);
    void setBassIndex(int index);
    // Record the reference and group the pair; nothing is written.
    void setFrontLink(int index);
    void setRearLink(int index);
    void setBassLink(int index);
    void applyWholeLink(int value);
    void clearLinkAttributes();
    void refreshView();
    void sendChannelDB(int channel, float dB);

    float channelGain(int channel) const;
    void setChannelGain(int channel, float dB);
    bool channelMute(int channel) const;
    void setChannelMute(int channel, std::uint8_t value);
    bool channelPhase(int channel) const;
    void setChannelPhase(int channel, std::uint8_t value);

    // Gives null for a channel that has no strip; value() does not insert an entry for the unknown
    // key, as operator[] would.
    WidgetChannelItem* strip(int channel) const { return m_strips.value(channel); }
    // Null until a strip has been made current, so callers have to check it.
    WidgetChannelItem* currentStrip() const { return m_current; }
    Combobox* frontCombo() const { return m_frontCombo; }
    Combobox* rearCombo() const { return m_rearCombo; }
    Combobox* bassCombo() const { return m_bassCombo; }
    Label* frontLabel() const { return m_frontLabel; }
    Label* rearLabel() const { return m_rearLabel; }
    Label* bassLabel() const { return m_bassLabel; }
    int frontReference() const { return m_frontRef; }
    int rearReference() const { return m_rearRef; }
    int bassReference() const { return m_bassRef; }

signals:
    void evt_channelChecked(int num);

public slots:
    void on_valueChanged(float value);
    void on_channelChecked(int num);
    void on_carChecked(int num);
    void on_currentIndexFront(int num);
    void on_currentIndexMiddle(int num);
    void on_currentIndexBehind(int num);
    // The parameter type has to match WidgetConnect::evt_linkWholeChanged, which is why this
    // header includes WidgetConnect.h.
    void on_linkWholeChanged(CONFIG_LINK_DEBUG value);
    void on_allEnable(bool flag);
    void on_passChanged();

private:
    // The order matters: firstOfPair() computes channel numbers from these values.
    enum Pair { PAIR_FRONT, PAIR_REAR, PAIR_BASS };

    QStringList comboTexts(Pair pair) const;
    // Returns the stored field itself, so assigning to the result changes the pair's reference.
    int& reference(Pair pair);
    Combobox* combo(Pair pair) const;
    // Values 0, 1 and 2 give channels 1, 3 and 5; the partner is the next number up.
    static int firstOfPair(Pair pair) { return 2 * static_cast<int>(pair) + 1; }
    int linkMode() const;
    void routeGain(int channel, float value);
    void applyGain(int channel);
    void pairLink(Pair pair, int num);
    void groupPair(Pair pair, int num);
    // Links (index 1 or 2) or unlinks (kPairOff) a pair and keeps its reference.
    void setPairLink(Pair pair, int index, int& reference);
    void selectStrip(int channel);
    void highlightGroup(int channel);
    void wholeLink(int value, bool fromUser);
    void copyPass(WidgetChannelItem* member, int value, bool onlyWhenDifferent);
    void showOnOthers(const QList<int>& channels, int except, float value);

    QMap<int, WidgetChannelItem*> m_strips;
    WidgetChannelItem* m_current = nullptr;
    Label* m_frontLabel = nullptr;
    Label* m_rearLabel = nullptr;
    Label* m_bassLabel = nullptr;
    Combobox* m_frontCombo = nullptr;
    Combobox* m_rearCombo = nullptr;
    Combobox* m_bassCombo = nullptr;
    // The references start at 0, which is none of the pair channels 1 to 6.
    int m_frontRef = 0;
    int m_rearRef = 0;
    int m_bassRef = 0;
};
