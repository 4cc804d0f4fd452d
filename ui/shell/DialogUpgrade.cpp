/*
 * Takes a firmware file from choice to transfer, with a device change in the middle when one is
 * needed. The upgrade button checks the image and scans for interfaces: an upgrade interface
 * starts the transfer at once, while a normal one is sent the switch report and the dialog stays
 * armed until on_deviceArrival finds the upgrade interface. Both ways meet in startUpgrade, which
 * calls runUpgrade. upgradeArmed and the application-wide upgrading flag are set together, but the
 * first is cleared when a transfer starts and the second only when the run ends, so every way out
 * must reach disarm.
 */
#include "ui/shell/DialogUpgrade.h"

#include "communication/HidConnectionInfo.h"
#include "platform/HidBackend.h"
#include "platform/HidMatching.h"
#include "platform/HidScan.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEdit.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/shell/ProgressBar.h"
#include "upgrade/UpgradeExchange.h"

#include <QDebug>
#include <QFileDialog>
#include <QHideEvent>

namespace
{
constexpr std::uint16_t kNormalUsage = 0x0001;
// Sent as a feature report to the normal interface to put the device into upgrade mode.
constexpr std::uint8_t kSwitchReport[] = { 0x00, 0x55 };

constexpr char kProgressStyle[] = "QLabel{font-size:10px;font-family:Microsoft YaHei;font-weight:400;"
                                  "color:rgba(255,255,255,1);}";
} // namespace

DialogUpgrade::DialogUpgrade(QWidget* parent)
    : Dialog(parent)
{
    const QString lineEditStyle = styleSheetMap.value(QStringLiteral("WidgetDlgLineEdit"));
    const QString buttonStyle = styleSheetMap.value(QStringLiteral("WidgetDlgButton"));
    LineEdit::init(lineEditPath, 30, 40, 200, 25, lineEditStyle);
    initButton(pushbuttonFileChoose, tr("文件选择"), 240, 40, 70, 25, buttonStyle);
    progressBar->move(30, 80);
    progressBar->resize(280, 20);
    progressBar->setValue(0);
    progressBar->setAlignment(Qt::AlignHCenter);
    progressBar->setStyleSheet(QString::fromUtf8(kProgressStyle));
    initButton(pushbuttonUpgrade, tr("升级"), 30, 110, 100, 25, buttonStyle);
    initButton(pushbuttonCancel, tr("取消"), 210, 110, 100, 25, buttonStyle);

    connect(
        pushbuttonFileChoose, &PushButtonSystem::clicked, this, &DialogUpgrade::on_pushbuttonFileChooseClick);
    connect(pushbuttonUpgrade, &PushButtonSystem::clicked, this, &DialogUpgrade::on_pushbuttonUpgradeClick);
    // Subscribed last, when the widgets a run uses have been set up.
    RegisterDevice();
}

DialogUpgrade::~DialogUpgrade()
{
    // The source is held by shared_ptr and may outlive this dialog, so only the connections to
    // this object are cut.
    if (deviceChanges)
        disconnect(deviceChanges.get(), nullptr, this, nullptr);
    // Destruction while armed must not leave the application-wide upgrading flag set.
    disarm();
}

void DialogUpgrade::init(int x, int y, int width, int height)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(width, height);
    initFrame();
    setTitle(tr("  固件升级"));
}

void DialogUpgrade::RegisterDevice()
{
    qDebug() << "RegisterDevice";
    deviceChanges = platform::subscribeDeviceChanges(
        this, &DialogUpgrade::on_deviceArrival, &DialogUpgrade::on_deviceRemoveComplete);
}

void DialogUpgrade::on_pushbuttonFileChooseClick()
{
    qDebug() << "on_pushbuttonFileChooseClick";
    chooseFirmwareFile(QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("选择文件"), QStringLiteral("."), QStringLiteral("*.fw")));
}

void DialogUpgrade::chooseFirmwareFile(const QString& path)
{
    // A cancelled choice arrives here. A null path is enough to block a start, because the upgrade
    // button's slot returns on it.
    if (path.isEmpty()) {
        firmwarePath = QString();
        return;
    }
    firmwarePath = path;
    qDebug() << "upgrade " << path;
    lineEditPath->setText(path);
    // In both failure cases the file is forgotten before the notice, whose event loop would
    // otherwise run with the rejected choice still in place.
    switch (loadFirmwareFile(path, &firmwareImage)) {
    case FirmwareLoad::Loaded:
        return;
    case FirmwareLoad::TooLarge:
        forgetFile();
        showNotice(tr("固件文件超过8MB!"));
        return;
    case FirmwareLoad::Unreadable:
        forgetFile();
        showNotice(tr("固件文件无法读取!"));
        return;
    }
}

void DialogUpgrade::forgetFile()
{
    // Never leave an earlier file loaded behind a new choice: it would be flashed instead.
    firmwareImage.clear();
    // Null and not merely empty: on_pushbuttonUpgradeClick tests isNull().
    firmwarePath = QString();
    lineEditPath->clear();
}

void DialogUpgrade::on_pushbuttonUpgradeClick()
{
    if (firmwarePath.isNull())
        return;
    qDebug() << "on_pushbuttonUpgradeClick";
    // Checked before the device leaves normal mode, so a bad file never strands it in upgrade mode.
    FirmwareLayout layout;
    const FirmwareCheck check = checkFirmware(firmwareImage, &layout);
    if (check != FirmwareCheck::Ok) {
        showNotice(checkFailureText(check));
        return;
    }

    const QVector<platform::HidDeviceInfo> infos
        = platform::scanForUsagePage(*platform::hidBackend(), HidDevice::kUsagePage);
    // Both pointers refer to elements of infos, which must stay unchanged while they are in use.
    // The first match of each kind is kept.
    const platform::HidDeviceInfo* upgradeInterface = nullptr;
    const platform::HidDeviceInfo* normalInterface = nullptr;
    for (const platform::HidDeviceInfo& info : infos) {
        qDebug("UsagePage:%04X %04X", info.usagePage, info.usage);
        if (info.usage == HidDevice::kUpgradeUsage && !upgradeInterface)
            upgradeInterface = &info;
        // Only the device this tool is made for may be put into upgrade mode.
        else if (info.usage == kNormalUsage && !normalInterface
            && platform::matchesHidIds(info.vendorId, info.productId, kDeviceVendorId, kDeviceProductId))
            normalInterface = &info;
    }
    // One transfer per press, however many interfaces are present.
    if (upgradeInterface) {
        // startUpgrade clears upgradeArmed straight away; arming here matters for the upgrading
        // flag, which then stays set until endRun.
        arm();
        startUpgrade();
    } else if (normalInterface) {
        // Armed only if the report went out. The transfer is not started here but by a later
        // arrival, after control has returned to the event loop.
        if (switchToUpgradeMode(*normalInterface))
            arm();
        else
            showNotice(tr("设备打开失败!"));
    } else {
        showNotice(tr("未找到设备!"));
    }
}

// True means that the report was sent, not that the device has changed mode. The handle is closed
// whether or not the send succeeds.
bool DialogUpgrade::switchToUpgradeMode(const platform::HidDeviceInfo& info)
{
    const auto backend = platform::hidBackend();
    const platform::HidHandle handle = backend->open(info.path, platform::HidAccess::ReadWrite);
    if (handle == platform::kInvalidHidHandle)
        return false;
    const bool sent = backend->setFeatureReport(handle, kSwitchReport, int(sizeof kSwitchReport));
    backend->close(handle);
    return sent;
}

// upgradeArmed lets an arrival start the transfer; the global flag tells the rest of the program,
// and DeviceOpenNotice holds its boxes back while it is set.
void DialogUpgrade::arm()
{
    upgradeArmed = true;
    UIGlobalConfig::instance()->setUpgrading(true);
}

// Also runs when nothing is armed, since hiding and destroying the dialog call it unconditionally.
void DialogUpgrade::disarm()
{
    upgradeArmed = false;
    UIGlobalConfig::instance()->setUpgrading(false);
}

void DialogUpgrade::on_deviceArrival(const platform::DeviceChangeEvent& event)
{
    qDebug() << "WM_DEVICECHANGE";
    qDebug() << "设备插入，dbch_devicetype = " << event.deviceType;
    if (event.deviceType != platform::kDeviceTypeInterface)
        return;
    qDebug() << "设备插入";
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // The ids are only logged. Whether this arrival matters is decided below by upgradeArmed and
    // HID_FindDevices.
    if (!platform::parseInterfaceIds(event.interfaceName, &vendorId, &productId))
        return;
    qDebug("in %04X %04X\n", vendorId, productId);
    if (!upgradeArmed)
        return;
    // Another device may arrive first; wait on until the upgrade interface is there.
    if (!hidDevice.HID_FindDevices()) {
        qDebug("HID_FindDevices error\n");
        return;
    }
    startUpgrade();
}

// Only logs. A removal leaves upgradeArmed as it is, so a device that drops off while changing
// mode is still awaited.
void DialogUpgrade::on_deviceRemoveComplete(const platform::DeviceChangeEvent& event)
{
    qDebug() << "WM_DEVICECHANGE";
    qDebug() << "DBT_DEVICEREMOVECOMPLETE";
    qDebug() << "设备移除";
    if (event.deviceType == platform::kDeviceTypeVolume && event.volumeFlags == 0)
        qDebug() << "USB_Removed";
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    if (event.deviceType == platform::kDeviceTypeInterface
        && platform::parseInterfaceIds(event.interfaceName, &vendorId, &productId))
        qDebug("out %04X %04X\n", vendorId, productId);
}

void DialogUpgrade::startUpgrade()
{
    // Armed for one transfer only: arrivals during or after it start nothing.
    upgradeArmed = false;
    // The upgrading flag is still set at this point, so failure goes through endRun to clear it.
    if (!hidDevice.HID_FindDevices()) {
        qDebug("HID_FindDevices error\n");
        endRun(tr("未找到设备!"));
        return;
    }
    // The button stays disabled until the closing notice has been dismissed, because that notice
    // runs its own event loop inside runUpgrade.
    pushbuttonUpgrade->setEnabled(false);
    runUpgrade();
    pushbuttonUpgrade->setEnabled(true);
}

void DialogUpgrade::runUpgrade()
{
    qDebug() << "on_pushButton_start_clicked1";
    qDebug() << "cccccccccccccccc";
    FirmwareLayout layout;
    // Checked again because another file may have been chosen while the dialog waited for the
    // arrival; this also fills layout from the image that is about to be sent.
    const FirmwareCheck check = checkFirmware(firmwareImage, &layout);
    if (check != FirmwareCheck::Ok) {
        endRun(checkFailureText(check));
        return;
    }
    qDebug("hid start \n");
    if (!hidDevice.HID_FindDevices()) {
        qDebug("HID_FindDevices error\n");
        endRun(tr("未找到设备!"));
        return;
    }
    if (!hidDevice.HID_Open()) {
        qDebug("HID OPEN error\n");
        endRun(tr("设备打开失败!"));
        return;
    }
    qDebug("HID OPEN OK\n");
    UpgradeExchange exchange(hidDevice, firmwareImage, layout);
    // The handler captures this, so the dialog must outlive exchange.run(), which returns only
    // with the result.
    exchange.setProgressHandler([this](int percent) { progressBar->setValue(percent); });
    const UpgradeResult result = exchange.run();
    // Closed on success and failure alike, and before endRun, so the device is not held open while
    // the notice waits for the user.
    hidDevice.HID_Close();
    endRun(resultText(result));
}

void DialogUpgrade::endRun(const QString& notice)
{
    // Disarmed before the notice blocks, so boxes held back during the upgrade need not wait for
    // it to be closed.
    disarm();
    showNotice(notice);
}

QString DialogUpgrade::checkFailureText(FirmwareCheck check) const
{
    // Only NoFile gets its own text; the other failures share one.
    return check == FirmwareCheck::NoFile ? tr("请先打开固件文件!") : tr("固件文件错误!");
}

QString DialogUpgrade::resultText(const UpgradeResult& result) const
{
    if (result.succeeded())
        return tr("升级成功!");
    // Success is tested first, so this text is used only for a run that did not succeed.
    if (result.end == UpgradeResult::End::NothingWanted)
        return tr("设备未请求升级数据!");
    return tr("升级失败!");
}

void DialogUpgrade::hideEvent(QHideEvent* event)
{
    // Closing the dialog hides it, which gives up the wait: a device arriving later starts no
    // transfer.
    disarm();
    Dialog::hideEvent(event);
}

void DialogUpgrade::showNotice(const QString& text)
{
    auto* box = new DialogReset(this);
    auto* label = new Label(box);
    Label::init(
        label, text, 1, 72, kNoticeWidthPx, 17, styleSheetMap.value(QStringLiteral("WidgetDlgResetLabel")));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    box->init(tr("  提示"), 0, 0, kNoticeWidthPx, kNoticeHeightPx);
    // exec() runs a nested event loop, so timers and device events are still handled while the box
    // is open. Callers must have settled their state before calling.
    if (box->exec() == QDialog::Accepted)
        qDebug() << "确定";
    else
        qDebug() << "取消";
    label->deleteLater();
    // The box is a child of this dialog and would otherwise stay in memory until the dialog itself
    // is destroyed.
    box->deleteLater();
}
