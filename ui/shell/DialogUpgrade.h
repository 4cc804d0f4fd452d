#pragma once

#include "platform/DeviceChangeSource.h"
#include "ui/foundation/Dialog.h"
#include "ui/foundation/LineEdit.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/shell/ProgressBar.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/HidDevice.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QHideEvent;
struct UpgradeResult;

namespace platform
{
struct HidDeviceInfo;
}

// Loads a firmware file and writes it into the device over the upgrade
// channel: a device in normal mode is switched into upgrade mode and the
// transfer starts when its upgrade interface arrives; a device already in
// upgrade mode takes the file at once. The transfer runs synchronously in the
// GUI thread. Every run ends with a notice saying whether it succeeded.
class DialogUpgrade : public Dialog
{
    Q_OBJECT
public:
    explicit DialogUpgrade(QWidget* parent = nullptr);
    ~DialogUpgrade() override;

    void init(int x, int y, int width, int height);
    void RegisterDevice();
    // The answer of the open-file dialog (null when the choice was cancelled).
    void chooseFirmwareFile(const QString& path);
    void startUpgrade();
    void runUpgrade();

    PushButtonSystem* fileChooseButton() const { return pushbuttonFileChoose; }
    PushButtonSystem* upgradeButton() const { return pushbuttonUpgrade; }
    PushButtonSystem* cancelButton() const { return pushbuttonCancel; }
    LineEdit* pathEdit() const { return lineEditPath; }
    ProgressBar* progress() const { return progressBar; }
    QString chosenPath() const { return firmwarePath; }
    int loadedLength() const { return firmwareImage.size(); }
    bool isArmed() const { return upgradeArmed; }

public slots:
    void on_pushbuttonFileChooseClick();
    void on_pushbuttonUpgradeClick();

protected:
    void hideEvent(QHideEvent* event) override;
    // Shows text in a notice box and returns when the user has closed it.
    virtual void showNotice(const QString& text);

private slots:
    void on_deviceArrival(const platform::DeviceChangeEvent& event);
    void on_deviceRemoveComplete(const platform::DeviceChangeEvent& event);

private:
    static constexpr int kNoticeWidthPx = 315;
    static constexpr int kNoticeHeightPx = 130;

    bool switchToUpgradeMode(const platform::HidDeviceInfo& info);
    void arm();
    void disarm();
    void endRun(const QString& notice);
    QString checkFailureText(FirmwareCheck check) const;
    QString resultText(const UpgradeResult& result) const;
    void forgetFile();

    PushButtonSystem* pushbuttonFileChoose = new PushButtonSystem(this);
    PushButtonSystem* pushbuttonUpgrade = new PushButtonSystem(this);
    PushButtonSystem* pushbuttonCancel = new PushButtonSystem(this);
    LineEdit* lineEditPath = new LineEdit(this);
    ProgressBar* progressBar = new ProgressBar(this);
    QString firmwarePath;
    bool upgradeArmed = false;
    HidDevice hidDevice;
    // The loaded file; empty while none is loaded.
    QByteArray firmwareImage;
    std::shared_ptr<platform::DeviceChangeSource> deviceChanges;
};
