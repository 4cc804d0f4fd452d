// The title bar's modal boxes and the requests they lead to: modes and
// scenes, the Options entries, the noise-gate box and the bridge dialog.

#include "communication/RequestData.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/SystemMessages.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UiTiming.h"
#include "ui/foundation/WidgetSliderGroup.h"
#include "ui/input/DialogKGB.h"
#include "ui/shell/DialogBridge.h"
#include "ui/shell/DialogMode.h"
#include "ui/shell/DialogUpgrade.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/TitleRequests.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace
{

// Looked up anew on each call, so a box takes the sheet that the registry holds at the moment it
// is built.
QString sheet(const char* key)
{
    return styleSheetMap.value(QString::fromLatin1(key));
}

// Takes what exec() returned: 1 is QDialog::Accepted, 0 is QDialog::Rejected. Any other result
// code is not logged.
void logResult(int result)
{
    if (result == 1)
        qDebug() << "确定";
    else if (result == 0)
        qDebug() << "取消";
}

// The box becomes the label's Qt parent and deletes it with itself, so a caller may ignore the
// returned pointer.
Label* addCentredLabel(QWidget* box, const QString& text, int x, int y, int w, int h, const QString& style)
{
    auto* label = new Label(box);
    Label::init(label, text, x, y, w, h, style);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Modes and scenes

void WidgetTitle_2::on_pushbuttonSaveClick()
{
    qDebug() << "保存";
    // The dialog reports a pick through its two signals: evt_click carries a file path,
    // evt_modeClick a slot number. The result of exec() goes only to the log and does not tell
    // whether something was picked.
    auto* dialog = new DialogMode(this);
    dialog->init(MODE_DIALOG_SAVE, currentMode, tr("  保存"), tr("保存为内置音效："), tr("保存为电脑文件："),
        tr("导出"), 354, 166, 359, 231, sheet("Dialog"), 1);
    connect(dialog, &DialogMode::evt_click, this, &WidgetTitle_2::on_SaveClick);
    connect(dialog, &DialogMode::evt_modeClick, this, &WidgetTitle_2::on_SaveModeClick);
    // Qt runs the slots of one signal in the order they were connected, so the pick is handled
    // first and the dialog closes afterwards.
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);
    logResult(dialog->exec());
    // The title bar is the parent and lives on, so without this each click would leave another
    // hidden dialog behind.
    dialog->deleteLater();
}

void WidgetTitle_2::on_pushbuttonCallClick()
{
    qDebug() << "调用";
    auto* dialog = new DialogMode(this);
    dialog->init(MODE_DIALOG_CALL, currentMode, tr("  调用"), tr("调用内置音效："), tr("调用电脑文件："),
        tr("导入"), 354, 166, 359, 231, sheet("Dialog"), 1);
    connect(dialog, &DialogMode::evt_click, this, &WidgetTitle_2::on_CallClick);
    connect(dialog, &DialogMode::evt_modeClick, this, &WidgetTitle_2::on_CallModeClick);
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);
    logResult(dialog->exec());
    dialog->deleteLater();
}

// The flag true asks for a save into slot num; recallMode passes false for the opposite direction.
// release() gives up the smart pointer's hold, because the signal carries a raw pointer and
// nothing here deletes the request afterwards.
void WidgetTitle_2::on_SaveModeClick(int num)
{
    RequestData* data = makeModeSlotRequest(num, true).release();
    qDebug() << "保存 " << num;
    emit evt_dataChanged(data);
}

// Adds the busy notice to the recall made from the dialog. The scene menu entries call recallMode
// directly and go without it.
void WidgetTitle_2::on_CallModeClick(int num)
{
    emit evt_tUI(makeResult(SYSTEM_RESULT_TRANSFER_BUSY));
    recallMode(num);
}

// Common path of the dialog and the scene menu. The interface is reset first, then the slot is
// recalled, and the read of all values comes last because it is meant to fetch what the recalled
// slot has put in place. Emitted earlier, it would ask for the values of the mode being left.
void WidgetTitle_2::recallMode(int num)
{
    emit evt_resetUI();
    RequestData* data = makeModeSlotRequest(num, false).release();
    qDebug() << "调用 " << num;
    emit evt_dataChanged(data);
    emit evt_systemFunc(makeReadAllRequest(), false);
}

void WidgetTitle_2::on_SaveClick(QString str)
{
    if (str.isEmpty())
        return;
    emitSavePath(str);
}

// Shared by the save dialog and the export entry, so both send their path through modeFileSavePath
// before it is announced. Taken by value because it is overwritten here. A path to load is passed
// on unchanged by emitLoadPath.
void WidgetTitle_2::emitSavePath(QString path)
{
    path = modeFileSavePath(path);
    qDebug() << "导出路径" << path;
    emit evt_saveModeFile(path);
}

void WidgetTitle_2::on_CallClick(QString str)
{
    if (str.isEmpty())
        return;
    emitLoadPath(str);
}

void WidgetTitle_2::emitLoadPath(const QString& path)
{
    qDebug() << "导入路径：" << path;
    emit evt_loadModeFile(path);
}

void WidgetTitle_2::on_actionScene_1() { }

void WidgetTitle_2::on_actionScene_2() { }

void WidgetTitle_2::on_actionScene_3()
{
    qDebug() << "导入";
    const QString path = askFileName(FileDialogKind::Open, this, tr("选择"), kModeFileOpenFilter);
    // An empty path means there is no file to load, and nothing is emitted.
    if (!path.isEmpty())
        emitLoadPath(path);
}

void WidgetTitle_2::on_actionScene_4()
{
    qDebug() << "导出";
    const QString path = askFileName(FileDialogKind::Save, this, tr("保存"), kModeFileSaveFilter);
    if (!path.isEmpty())
        emitSavePath(path);
}

// Entries 5 to 10 recall slots 1 to 6, so the slot is the entry number minus 4: entry 7 recalls
// slot 3.
void WidgetTitle_2::on_actionScene_5()
{
    recallMode(1);
}

void WidgetTitle_2::on_actionScene_6()
{
    recallMode(2);
}

void WidgetTitle_2::on_actionScene_7()
{
    recallMode(3);
}

void WidgetTitle_2::on_actionScene_8()
{
    recallMode(4);
}

void WidgetTitle_2::on_actionScene_9()
{
    recallMode(5);
}

void WidgetTitle_2::on_actionScene_10()
{
    recallMode(6);
}

// Entries 11 to 16 save into slots 1 to 6, so the slot is the entry number minus 10: entry 13
// writes slot 3. No confirmation is asked for here.
void WidgetTitle_2::on_actionScene_11()
{
    on_SaveModeClick(1);
}

void WidgetTitle_2::on_actionScene_12()
{
    on_SaveModeClick(2);
}

void WidgetTitle_2::on_actionScene_13()
{
    on_SaveModeClick(3);
}

void WidgetTitle_2::on_actionScene_14()
{
    on_SaveModeClick(4);
}

void WidgetTitle_2::on_actionScene_15()
{
    on_SaveModeClick(5);
}

void WidgetTitle_2::on_actionScene_16()
{
    on_SaveModeClick(6);
}

void WidgetTitle_2::on_action_5()
{
    auto* dialog = new DialogUpgrade(this);
    connect(dialog->cancelButton(), &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(0, 0, 350, 140);
    if (dialog->exec() == QDialog::Rejected)
        qDebug() << "取消";
    dialog->deleteLater();
}

void WidgetTitle_2::on_action_KGB()
{
    qDebug() << "on_action_KGB";
    auto* dialog = new DialogKGB(this);
    // A signal connected to a signal: requests made in the dialog leave through the title bar's
    // own evt_dataChanged, so listeners need no connection to the dialog.
    connect(dialog, &DialogKGB::dataChanged, this, &Widget::evt_dataChanged);
    dialog->exec();
    dialog->deleteLater();
}

// Options entries

void WidgetTitle_2::on_action_2()
{
    qDebug() << "恢复出厂设置";
    // The box is put together here from a plain DialogReset. Its two buttons end exec() through
    // accept and reject, and only accept leads to the reset.
    auto* box = new DialogReset(this);
    auto* ok = new PushButtonSystem(box);
    initButton(ok, tr("确认"), 23, 137, 120, 26, sheet("WidgetDlgButton"));
    auto* cancel = new PushButtonSystem(box);
    initButton(cancel, tr("取消"), 166, 137, 120, 26, sheet("WidgetDlgButton"));
    Label* message = addCentredLabel(
        box, tr("该操作会恢复到出厂时的状态"), 0, 90, 315, 20, sheet("WidgetDlgResetLabel"));
    auto* warning = new Label(box);
    Label::init(warning, tr("警告!"), 139, 60, 208, 20, sheet("WidgetDlgResetLabel"));
    connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, box, &QDialog::reject);
    box->init(tr("  提示"), 354, 166, 315, 194);

    if (box->exec() == 1) {
        // Sent whatever the link state: the busy notice shows only while linked.
        emit evt_tUI(makeResult(SYSTEM_RESULT_TRANSFER_BUSY));
        RequestData* data = makeByteRequest(ATTR_FACTORY_RESET, kFactoryResetCode).release();
        qDebug() << "恢复出厂设置" << int(kFactoryResetCode);
        emit evt_dataChanged(data);
        // Follows the reset request, since the values to be read are the ones the reset leaves
        // behind.
        emit evt_systemFunc(makeReadAllRequest(), false);
        emit evt_resetUI();
    } else {
        qDebug() << "取消";
    }
    // These deletions are queued ahead of the box's own, so the children go first and detach from
    // it. The warning label is not listed and goes with the box as its child.
    ok->deleteLater();
    cancel->deleteLater();
    message->deleteLater();
    box->deleteLater();
}

void WidgetTitle_2::on_action_3()
{
    qDebug() << "查看固件版本号";
    // Shows the text already held in deviceText; opening the box sends no request to the device.
    auto* box = DialogReset::textBox(this, deviceText);
    logResult(box->exec());
    box->deleteLater();
}

void WidgetTitle_2::on_action_4()
{
    qDebug() << "查看软件版本号";
    // The software version comes from the XML configuration, not from the device, so it can be
    // shown without a link.
    const QString version = xmlConfiguration.GetUIConfigureAttributes(QStringLiteral("460")).Software_Version;
    auto* box = DialogReset::textBox(this, version, 20);
    logResult(box->exec());
    box->deleteLater();
}

// This entry and the next two differ only in title, attribute, stored gain and slot;
// openInputGainBox does the rest.
void WidgetTitle_2::on_action_8()
{
    openInputGainBox("高电平信号增益", tr("  高电平信号增益"), ATTR_HIGH_LEVEL_GAIN, highLevelGain,
        &WidgetTitle_2::on_sliderChanged_1);
}

void WidgetTitle_2::on_action_9()
{
    openInputGainBox("蓝牙信号增益", tr("  蓝牙信号增益"), ATTR_BLUETOOTH_GAIN, bluetoothGain,
        &WidgetTitle_2::on_sliderChanged_2);
}

void WidgetTitle_2::on_action_10()
{
    openInputGainBox("USB声卡增益", tr("  USB声卡增益"), ATTR_USB_CARD_GAIN, usbCardGain,
        &WidgetTitle_2::on_sliderChanged_3);
}

// Builds a box with one slider from -60 to 0 dB in steps of 0.1, starting at value. Changes reach
// the given slot while exec() is still running, and the result is only logged, so closing the box
// takes no change back.
void WidgetTitle_2::openInputGainBox(
    const char* logLine, const QString& title, int attrId, float value, void (WidgetTitle_2::*slot)(float))
{
    qDebug() << logLine;
    auto* box = new DialogReset(this);
    auto* group = new WidgetSliderGroup(box);
    SliderAttributes a;
    a.unit = QStringLiteral("dB");
    a.max = 0.0f;
    a.min = -60.0f;
    a.value = value;
    a.step = 0.1f;
    a.decimals = 1;
    a.offset = 0.0f;
    a.factor = 1.0f;
    a.limitsOn = 0;
    // The attribute number is narrowed to 16 signed bits, so attrId must not exceed 32767.
    a.attrId = static_cast<std::int16_t>(attrId);
    a.valueKind = VALUE_KIND_FLOAT;
    WidgetSliderGroup::init(group, QString(), 81, 46, 136, 45, sheet("Slider_PF"),
        sheet("LineEditSystemPass"), &a, sheet("Slider_PF_on"));
    // Connected after init, so a change signalled while the starting value is being set does not
    // reach the slot.
    connect(group, &WidgetSliderGroup::evt_valueChanged, this, slot);
    box->init(title, 354, 166, 315, 130);
    logResult(box->exec());
    group->deleteLater();
    box->deleteLater();
}

// Noise-gate box

DialogReset* WidgetTitle_2::noiseBoxWidget() const
{
    return noiseBox.data();
}

LineEditNum* WidgetTitle_2::noiseEditWidget() const
{
    return noiseEdit.data();
}

void WidgetTitle_2::on_action_11()
{
    qDebug() << "噪声门阈值";
    auto* box = new DialogReset(this);
    // Published together with the edit below, because the slots that run during exec() find the
    // open box and its edit only through these members.
    noiseBox = box;
    auto* get = new PushButtonSystem(box);
    initButton(get, tr("获取"), 144, 70, 64, 26, sheet("WidgetDlgButton"));
    auto* set = new PushButtonSystem(box);
    initButton(set, tr("设置"), 219, 70, 64, 26, sheet("WidgetDlgButton"));
    connect(get, &QPushButton::clicked, this, &WidgetTitle_2::on_action_11Get);
    // clicked carries a bool, which arrives in the slot's float parameter as 0 or 1. The slot
    // therefore takes the threshold from the edit and only logs its argument.
    connect(set, &QPushButton::clicked, this, &WidgetTitle_2::on_action_11Set);
    auto* edit = new LineEditNum(box);
    noiseEdit = edit;

    // Taken once: the device measures the threshold only on an analogue
    // input of the playing low-priority group.
    const int low = lowSourceCombo->currentIndex();
    // Index 1 with group 1 enables both buttons. Index 2, an empty selection (-1) or another group
    // disables them and brings up the hint. The state is not updated while the box is open.
    const bool allowed = (low == 0 || low == 1) && activeSourceGroup == 1;
    get->setEnabled(allowed);
    set->setEnabled(allowed);
    if (!allowed)
        addCentredLabel(box, tr("请在播放高/低电平时设置"), 0, 40, 315, 26, sheet("WidgetDlgTextWarn"));

    SliderAttributes a;
    a.max = 10000.0f;
    a.min = -10000.0f;
    a.step = 0.1f;
    a.decimals = 1;
    a.offset = 0.0f;
    a.factor = 1.0f;
    a.limitsOn = 0;
    a.attrId = 0;
    a.valueKind = VALUE_KIND_FLOAT;
    LineEditNum::init(edit, 32, 70, 101, 26, sheet("WidgetDlgLineEdit"), &a);
    // A starting figure, replaced when on_action_11SetUIValue delivers a reading.
    edit->on_updateUi(-88.0f);
    box->init(tr("  提示"), 354, 166, 315, 130);

    // exec() runs its own event loop, so button clicks and device replies are handled while this
    // method waits here.
    const int result = box->exec();
    // A reply that arrives from now on finds no box.
    noiseBox = nullptr;
    // Cleared by hand because a QPointer turns null only when its object is really destroyed, and
    // deleteLater puts that off to a later pass of the event loop.
    noiseEdit = nullptr;
    logResult(result);
    get->deleteLater();
    set->deleteLater();
    box->deleteLater();
}

// Only sends the read. The answer comes in later through on_action_11SetUIValue, which fills the
// edit.
void WidgetTitle_2::on_action_11Get()
{
    RequestData* data = makeReadRequest(ATTR_NOISE_THRESHOLD).release();
    qDebug() << "on_action_11Get";
    emit evt_dataChanged(data);
}

void WidgetTitle_2::on_action_11Set(float value)
{
    qDebug() << "on_action_11Set" << value;
    // The edit exists only while the box is open, and this public slot can be called without it.
    if (!noiseEdit)
        return;
    // Brought to the edit's own resolution of 0.1. The automatic run in on_noiseAuto writes its
    // reading back without this step.
    const float threshold = roundedToTenth(noiseEdit->deviceValue());
    RequestData* data = makeFloatRequest(ATTR_NOISE_THRESHOLD, threshold).release();
    qDebug() << "on_action_11Set = " << threshold;
    if (data)
        emit evt_dataChanged(data);
}

// One entry for every threshold reading, with two takers that may both be waiting: the automatic
// run and the edit of an open box.
void WidgetTitle_2::on_action_11SetUIValue(float value)
{
    qDebug() << "on_action_11SetUIValue" << value;
    // Tested before either taker sees the value, so a NaN or infinity also leaves the automatic
    // run without a reading, and that run then writes nothing.
    if (!std::isfinite(value)) {
        // The edit keeps its last value, so "设置" cannot send this back.
        qDebug() << "non-finite noise threshold from the device dropped";
        return;
    }
    // If several readings arrive during the wait, the last one counts.
    if (m_noiseAutoReading)
        m_noiseAutoValue = value;
    if (noiseEdit)
        noiseEdit->setDeviceValue(value);
}

// Blocks the caller for the full ms but keeps handling events; an early answer does not shorten
// the wait. Other slots can run meanwhile and this widget may even be destroyed, so a caller must
// check that it still exists before touching a member.
void WidgetTitle_2::waitProcessingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void WidgetTitle_2::on_noiseAuto()
{
    // A noise-gate dialog that sent this shows its failure notice; the
    // title bar knows it only by that method.
    QObject* from = sender();
    const bool hasNotice = from && from->metaObject()->indexOfMethod("setFailureVisible(bool)") >= 0;
    // A QPointer, since the dialog can be closed and deleted during the waits; showFailure then
    // does nothing.
    QPointer<QObject> dialog = hasNotice ? from : nullptr;
    QPointer<WidgetTitle_2> self = this;
    const auto showFailure = [&dialog](bool visible) {
        if (dialog)
            QMetaObject::invokeMethod(dialog, "setFailureVisible", Q_ARG(bool, visible));
    };
    showFailure(false);
    // Cleared before the command goes out. A 1 left from an earlier run would otherwise pass for
    // the success of this one.
    noiseAutoDone = 0;
    emit evt_dataChanged(makeCommandRequest(ATTR_NOISE_AUTO).release());
    waitProcessingEvents(uiTiming().noiseAutoWaitMs);
    if (!self)
        return;
    // Still 0 when no answer came within the wait, so silence and a reported failure end the same
    // way.
    if (noiseAutoDone != 1) {
        showFailure(true);
        return;
    }
    // Set before the read is emitted, so even an answer delivered during the emit is caught, and
    // the reset below it keeps an older reading from being mistaken for the new one.
    m_noiseAutoReading = true;
    m_noiseAutoValue.reset();
    qDebug() << "on_action_11Get";
    emit evt_dataChanged(makeReadRequest(ATTR_NOISE_THRESHOLD).release());
    waitProcessingEvents(uiTiming().noiseAutoWaitMs);
    if (!self)
        return;
    // From here on a reading goes only to the edit of an open box.
    m_noiseAutoReading = false;
    // Writing back anything but the measured value would undo the measurement.
    if (!m_noiseAutoValue)
        return;
    const float threshold = *m_noiseAutoValue;
    qDebug() << "on_action_11Set = " << threshold;
    if (RequestData* data = makeFloatRequest(ATTR_NOISE_THRESHOLD, threshold).release())
        emit evt_dataChanged(data);
}

// Bridge dialog

void WidgetTitle_2::on_pushbuttonBridgeClick()
{
    qDebug() << "桥接";
    auto* dialog = new DialogBridge(this);
    auto* ok = new PushButtonSystem(dialog);
    // 24 high, centred where 20 would be: inside the 4-pixel border image
    // the 14-pixel Chinese glyphs need 16 rows.
    initButton(ok, tr("确认"), 200, 166, 62, 24, sheet("WidgetDlgButton"));
    auto* cancel = new PushButtonSystem(dialog);
    initButton(cancel, tr("取消"), 351, 166, 62, 24, sheet("WidgetDlgButton"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->init(tr("  桥接"), 354, 166, 613, 232);
    // The four states are taken over only on accept; any other way out leaves bridgeFlags as it
    // was.
    if (dialog->exec() == 1) {
        // Entry i holds the state of channel 2i + 1, so index 2 belongs to ch5State. All four are
        // stored before evt_bridgeChanged, which has no arguments: a listener that reads
        // bridgeFlags in response finds the complete new set.
        bridgeFlags[0] = dialog->ch1State();
        bridgeFlags[1] = dialog->ch3State();
        bridgeFlags[2] = dialog->ch5State();
        bridgeFlags[3] = dialog->ch7State();
        emit evt_bridgeChanged();
        qDebug() << "确定";
    } else {
        qDebug() << "取消";
    }
    ok->deleteLater();
    cancel->deleteLater();
    dialog->deleteLater();
}
