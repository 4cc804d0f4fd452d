// No window builds this; the gallery shows it (page "title-noise-dialog").
#include "ui/older/DialogNoise.h"

#include "communication/RequestData.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"

namespace
{
// Builds the noise-gate dialog at fixed positions and keeps its auto button and hint in step with
// the gate switch. Throughout, value 1 means the gate is off and any other value means it is on. A
// click on the switch first updates the dialog itself and then goes out as a signal, while a click
// on the auto button only goes out. The failure label stays hidden until a caller shows it through
// setFailureVisible().
QString sheet(const char* key)
{
    return styleSheetMap.value(QString::fromLatin1(key));
}
} // namespace

DialogNoise::DialogNoise(int noiseEnable, QWidget* parent)
    : Dialog(parent)
{
    resize(312, 140);
    initFrame();
    setTitle(tr(" 噪声门阈值"));

    auto* gateLabel = new Label(this);
    Label::init(gateLabel, tr("静噪功能："), 20, 47, 75, 14, sheet("WidgetDlgLabelText"));
    // The gate's "on" look carries value 0, its "off" look value 1.
    SwitchAttributes a;
    a.onValue = 0;
    a.offValue = 1;
    // Inverted on purpose: noiseEnable 1 gives on = 0, the look that carries value 1; noiseEnable
    // 0 gives on = 1, the look that carries value 0.
    a.on = noiseEnable == 1 ? 0 : 1;
    a.attrId = 0;
    a.valueKind = VALUE_KIND_BYTE;
    switchGate = new PushButtonSwitchText(this);
    PushButtonSwitchText::init(switchGate, tr("  关"), tr("开  "), 92, 45, 44, 17, sheet("WidgetDlgNoise_ON"),
        sheet("WidgetDlgNoise_OFF"), a);
    auto* thresholdLabel = new Label(this);
    Label::init(thresholdLabel, tr("门阈值："), 20, 86, 45, 14, sheet("LabelText"));
    buttonAuto = new PushButtonSystem(this);
    initButton(buttonAuto, tr("自动设置"), 92, 83, 75, 20, sheet("WidgetConnectFunc_OFF"));
    labelHint = new Label(this);
    // Centred on a 12-pixel line at 117, in boxes tall enough for the
    // descenders: a label clips its text.
    Label::init(labelHint, tr("请将主机音量调到最小"), 5, 115, 150, 16, sheet("WidgetDlgTextWarn"));
    labelFailure = new Label(this);
    Label::init(labelFailure, tr("噪声检测失败"), 180, 115, 150, 16, sheet("WidgetDlgTextWarn"));
    labelFailure->hide();

    connect(switchGate, &PushButtonSwitchText::evt_valueChanged, this, &DialogNoise::on_noiseEnableClick);
    connect(buttonAuto, &QPushButton::clicked, this, &DialogNoise::on_noiseAutoClick);
    // Runs last because it touches buttonAuto and labelHint, which have to exist by then.
    applyGateValue(noiseEnable);
}

// Emits nothing, so the constructor can use it for the starting state without announcing a change.
void DialogNoise::applyGateValue(int value)
{
    const bool gateOff = value == 1;
    buttonAuto->setEnabled(!gateOff);
    labelHint->setVisible(!gateOff);
}

void DialogNoise::setFailureVisible(bool visible)
{
    labelFailure->setVisible(visible);
}

void DialogNoise::on_noiseEnableClick()
{
    const int value = switchGate->value();
    applyGateValue(value);
    emit evt_noiseEnable(value);
}

void DialogNoise::on_noiseAutoClick()
{
    emit evt_noiseAuto();
}
