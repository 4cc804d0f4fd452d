#pragma once

#include "ui/foundation/Dialog.h"

#include <QString>

class PushButtonSwitch;

// Chooses which one of the pairs CH1/CH2, CH3/CH4, CH5/CH6, CH7/CH8 is
// bridged: at most one pair on, and never a pair whose two channels have
// different speaker types. The states stay here until the opener copies
// them into the bridge flags.
class DialogBridge : public Dialog
{
    Q_OBJECT
public:
    static constexpr int kPairs = 4;

    explicit DialogBridge(QWidget* parent = nullptr);

    // x and y are accepted and not applied.
    void init(const QString& title, int x, int y, int width, int height);

    int ch1State() const { return states[0]; }
    int ch3State() const { return states[1]; }
    int ch5State() const { return states[2]; }
    int ch7State() const { return states[3]; }
    // The switch of pair 0..3.
    PushButtonSwitch* pairSwitch(int pair) const;

public slots:
    void on_Ch1SwitchChanged();
    void on_Ch3SwitchChanged();
    void on_Ch5SwitchChanged();
    void on_Ch7SwitchChanged();

private:
    void applyPairRule(int pair);

    PushButtonSwitch* switches[kPairs] = {};
    int states[kPairs] = {};
};
