#pragma once

#include "ui/foundation/Widget.h"

#include <QList>

struct CrossoverRecord;

class Combobox;
class Label;
class PushButtonSystem;
class WidgetSliderGroup;

// The crossover panel of one output channel: high-pass and low-pass corner,
// filter family and slope. Both points live in the channel's curve model,
// which stays the record of truth; the panel shows them, sends a user's
// edit as a crossover record and takes device values quietly.
class WidgetPass_2 : public Widget
{
    Q_OBJECT
public:
    WidgetPass_2(int hpfAttrId, int channel, QWidget* parent);

    // Quiet: combos and groups take the model's two points.
    void reloadFromCurve();
    // Quiet: the 12 bytes at offset 38 of a channel record (HPF record, then
    // LPF record: float Hz, slope index, filter family).
    void applyCrossoverRecord(const unsigned char* record);
    // The same record into the channel's model alone, for a page not built
    // yet; the panel shows it when made.
    static void applyCrossoverRecordToModel(int channel, const unsigned char* record);
    // Adds the channel's two corners to its model at their defaults, unless
    // the model has them; false when it had them (or has no model).
    static bool seedPoints(int channel);
    void retranslate();
    // HPF family combo, HPF frequency edit, LPF family combo, LPF frequency edit.
    void appendFocusWidgets(QList<QWidget*>& list);

    int channel() const { return m_channel; }
    float highFrequency() const { return m_high.freq; }
    float lowFrequency() const { return m_low.freq; }

    WidgetSliderGroup* highGroup() const { return m_highGroup; }
    WidgetSliderGroup* lowGroup() const { return m_lowGroup; }
    Combobox* highFamilyCombo() const { return m_highFamily; }
    Combobox* lowFamilyCombo() const { return m_lowFamily; }
    Combobox* highSlopeCombo() const { return m_highSlope; }
    Combobox* lowSlopeCombo() const { return m_lowSlope; }
    // Left, then right arrow of a combo: 0 HPF family, 1 LPF family,
    // 2 HPF slope, 3 LPF slope.
    PushButtonSystem* arrow(int combo, bool right) const;
    QList<Label*> labels() const;

signals:
    void evt_drawOnPainting();
    void evt_ChanelChanged(int num);
    void evt_ConfigPFChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_currentIndex_2(int index, bool flag);
    void on_currentIndex_2(int index) { on_currentIndex_2(index, false); }
    void on_currentIndex_4(int index, bool flag);
    void on_currentIndex_4(int index) { on_currentIndex_4(index, false); }
    void on_highDBChanged(int index, bool flag);
    void on_highDBChanged(int index) { on_highDBChanged(index, false); }
    void on_lowDBChanged(int index, bool flag);
    void on_lowDBChanged(int index) { on_lowDBChanged(index, false); }
    void on_leftClick_1();
    void on_rightClick_1();
    void on_leftClick_2();
    void on_rightClick_2();
    void on_leftClick_3();
    void on_rightClick_3();
    void on_leftClick_4();
    void on_rightClick_4();
    void on_HzChanged_1(double value);
    void on_HzChanged_2(double value);
    void on_highConfigLightChanged(bool flag);
    void on_lowConfigLightChanged(bool flag);
    void on_CurvePFChanged(int num);
    void on_EQButtonClick(int num);
    void on_freqTypeChanged(int index, int value);
    // Nothing connects these four; they are kept for the meta-object.
    void on_currentIndex_1(int) { }
    void on_currentIndex_3(int) { }
    void on_HPFSlopePushbuttonClick() { }
    void on_LPFSlopePushbuttonClick() { }

private:
    // One crossover point as the panel holds it.
    struct Point {
        int slopeIndex = 3;
        int family = 0;
        int curveCode = 0;
        float q = 0.64f;
        float freq = 0.0f;
    };

    static Point defaultPoint(bool highPass);
    static void writePoint(int channel, int key, const Point& point);
    static void takeCrossover(Point& point, const CrossoverRecord& taken, bool highPass);
    void buildControls();
    void passHighDataChanged();
    void passLowDataChanged();
    void sendHighPass();
    void sendLowPass();
    void sendPoint(int attrId, const Point& point);
    void writePoint(int key, const Point& point);
    // Partner limits. A limit that moves the partner's value runs the
    // partner's edit sequence once, with exactly the limit.
    void setHighUpperLimit(float hz);
    void setLowLowerLimit(float hz);
    bool isTweeter() const;
    // The HPF group's lower limit for a speaker type, given the held HPF.
    void setHighFloor(bool tweeter, float heldHz);
    // After a device record or a reload: each point bounds the other, so a
    // later edit cannot clamp to a value neither side holds.
    void alignMutualLimits();
    void showPoints();
    void stepCombo(Combobox* combo, int delta);

    int m_channel = 0;
    Combobox* m_highFamily = nullptr; // children, owned through the widget tree
    Combobox* m_lowFamily = nullptr;
    Combobox* m_highSlope = nullptr;
    Combobox* m_lowSlope = nullptr;
    WidgetSliderGroup* m_highGroup = nullptr;
    WidgetSliderGroup* m_lowGroup = nullptr;
    PushButtonSystem* m_arrows[8] = {}; // left/right per combo, in arrow() order
    Label* m_highTitle = nullptr;
    Label* m_lowTitle = nullptr;
    Label* m_highFamilyLabel = nullptr;
    Label* m_highSlopeLabel = nullptr;
    Label* m_lowFamilyLabel = nullptr;
    Label* m_lowSlopeLabel = nullptr;
    Point m_high;
    Point m_low;
    int m_hpfAttrId = 0;
    int m_valueKind = 0;
};
