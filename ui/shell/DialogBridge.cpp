/*
 * Keeps four bridge switches within the pair limits and holds the result in states. The
 * constructor copies bridgeFlags into states and the switches. After that a value change runs its
 * pair's slot, and all four slots hand their pair number to applyPairRule, which settles that pair
 * and then clicks off the others that are on. Those clicks come back through the same slots.
 */
#include "ui/shell/DialogBridge.h"

#include "communication/RequestData.h"
#include "device/AttributeTable.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/shell/LabelStyle.h"

namespace
{
constexpr int kCaptionX[DialogBridge::kPairs] = { 48, 196, 345, 494 };
constexpr int kSwitchX[DialogBridge::kPairs] = { 13, 172, 320, 469 };
constexpr int kRowY = 106;
constexpr int kSwitchY = 107;
} // namespace

DialogBridge::DialogBridge(QWidget* parent)
    : Dialog(parent)
{
    auto* notice = new Label(this);
    Label::init(notice, tr("使用桥接功能将清除已有 \"联调设置\""), 196, 48, 350, 20,
        configuredLabelStyle(QStringLiteral("DialogBridgeLabel1")));
    const QString captionStyle = configuredLabelStyle(QStringLiteral("DialogBridgeLabel"));
    const QString captions[kPairs]
        = { tr("CH1与CH2桥接"), tr("CH3与CH4桥接"), tr("CH5与CH6桥接"), tr("CH7与CH8桥接") };
    for (int p = 0; p < kPairs; ++p) {
        auto* caption = new Label(this);
        Label::init(caption, captions[p], kCaptionX[p], kRowY, 100, 20, captionStyle);
    }
    using Slot = void (DialogBridge::*)();
    constexpr Slot kSlots[kPairs] = { &DialogBridge::on_Ch1SwitchChanged, &DialogBridge::on_Ch3SwitchChanged,
        &DialogBridge::on_Ch5SwitchChanged, &DialogBridge::on_Ch7SwitchChanged };
    for (int p = 0; p < kPairs; ++p) {
        // Any non-zero flag becomes 1, the value applyPairRule tests for.
        states[p] = bridgeFlags[p] != 0 ? 1 : 0;
        SwitchAttributes a;
        a.onValue = 1;
        a.offValue = 0;
        a.on = static_cast<std::uint8_t>(states[p]);
        a.attrId = ATTR_BRIDGE_MATRIX;
        a.valueKind = VALUE_KIND_BYTE;
        switches[p] = new PushButtonSwitch(this);
        PushButtonSwitch::init(switches[p], QString(), kSwitchX[p], kSwitchY, 20, 20,
            styleSheetMap.value(QStringLiteral("WidgetDlgBridgeLink_ON")),
            styleSheetMap.value(QStringLiteral("WidgetDlgBridgeLink_OFF")), a);
        // Connected after init, so setting the start value cannot run the rule.
        connect(switches[p], &PushButtonSwitch::evt_valueChanged, this, kSlots[p]);
    }
}

void DialogBridge::init(const QString& title, int x, int y, int width, int height)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(width, height);
    initFrame();
    setTitle(title);
}

PushButtonSwitch* DialogBridge::pairSwitch(int pair) const
{
    return pair >= 0 && pair < kPairs ? switches[pair] : nullptr;
}

// With pair 0 on, turning pair 2 on stores states[2] = 1 and clicks switch 0. The nested call for
// pair 0 stores 0 and returns early, which ends the recursion.
void DialogBridge::applyPairRule(int pair)
{
    // Pair 1 compares entries 2 and 3, for CH3 and CH4. Unequal types turn the switch off before
    // its value is read.
    if (freqTypeTable[2 * pair] != freqTypeTable[2 * pair + 1])
        switches[pair]->setValue(0);
    // Read back from the switch, so a refused pair is stored as 0 and leaves the others alone.
    states[pair] = switches[pair]->value();
    if (states[pair] != 1)
        return;
    // Each click toggles that pair off and runs its slot, which stores 0.
    for (int other = 0; other < kPairs; ++other)
        if (other != pair && states[other] != 0)
            switches[other]->click();
}

void DialogBridge::on_Ch1SwitchChanged()
{
    applyPairRule(0);
}

void DialogBridge::on_Ch3SwitchChanged()
{
    applyPairRule(1);
}

void DialogBridge::on_Ch5SwitchChanged()
{
    applyPairRule(2);
}

void DialogBridge::on_Ch7SwitchChanged()
{
    applyPairRule(3);
}
