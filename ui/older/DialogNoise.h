// No window builds this; the gallery shows it (page "title-noise-dialog").
#pragma once

#include "ui/foundation/Dialog.h"

class Label;
class PushButtonSwitchText;
class PushButtonSystem;

// The older noise-gate dialog: an on/off gate switch and an automatic
// threshold button. Its signals fit the title bar's on_noiseEnable and
// on_noiseAuto.
class DialogNoise : public Dialog
{
    Q_OBJECT
public:
    // noiseEnable: the gate switch's current value (1 shows the off state).
    explicit DialogNoise(int noiseEnable, QWidget* parent = nullptr);

    // Invokable: the title bar reaches it through its sender only.
    Q_INVOKABLE void setFailureVisible(bool visible);
    PushButtonSwitchText* gateSwitch() const { return switchGate; }
    PushButtonSystem* autoButton() const { return buttonAuto; }
    Label* hintLabel() const { return labelHint; }
    Label* failureLabel() const { return labelFailure; }

signals:
    void evt_noiseEnable(int value);
    void evt_noiseAuto();

public slots:
    void on_noiseEnableClick();
    void on_noiseAutoClick();

private:
    void applyGateValue(int value);

    PushButtonSwitchText* switchGate = nullptr;
    PushButtonSystem* buttonAuto = nullptr;
    Label* labelHint = nullptr;
    Label* labelFailure = nullptr;
};
