/*
 * Runs the firmware upgrade dialog against simulated HID devices and checks what the user sees,
 * what the device receives and which flags remain. A test that needs devices builds a Rig, which
 * installs its backend process-wide, then chooses a file and clicks Upgrade. A device already in
 * upgrade mode is served inside the click; one in normal mode gets a switch report, and the dialog
 * stays armed until the upgrade interface arrives through the event loop. The Rig is declared
 * before the dialog, so the dialog is destroyed while the backend is still installed.
 */
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedHidBackend.h"
#include "simulator/SimulatedUpgradeInterface.h"
#include "tests/support/PostedEvents.h"
#include "tests/upgrade/support_upgrade.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEdit.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/shell/DialogUpgrade.h"
#include "ui/shell/ProgressBar.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using platform::SimulatedDsp;
using platform::SimulatedUpgradeInterface;

namespace
{

// The dialog with its notices recorded instead of shown.
class RecordingDialog : public DialogUpgrade
{
public:
    using DialogUpgrade::DialogUpgrade;
    QStringList notices;
    // Whether the upgrade-running flag was still set when each notice came.
    QList<bool> upgradingAtNotice;

protected:
    // Takes the place of the modal box, so a click returns without anyone closing it. The two
    // lists grow together: entry i of one belongs to entry i of the other.
    void showNotice(const QString& text) override
    {
        notices << text;
        upgradingAtNotice << UIGlobalConfig::instance()->isUpgrading();
    }
};

// A process backend and device-change source of our own; plug events reach the dialog.
struct Rig {
    // Declared before backend because the backend's initialiser reads it, and members are
    // initialised in declaration order.
    std::shared_ptr<platform::SimulatedDeviceChangeSource> changes
        = std::make_shared<platform::SimulatedDeviceChangeSource>();
    std::shared_ptr<platform::SimulatedHidBackend> backend
        = std::make_shared<platform::SimulatedHidBackend>(changes);
    QTemporaryDir dir;

    Rig()
    {
        platform::setDeviceChangeSource(changes);
        platform::setHidBackend(backend);
        // The flag lives in a shared object and would carry over from a test that stopped halfway.
        UIGlobalConfig::instance()->setUpgrading(false);
    }
    // Clears the process-wide slots before the members go, so the next test starts with nothing of
    // this one.
    ~Rig()
    {
        platform::setHidBackend(nullptr);
        platform::setDeviceChangeSource(nullptr);
    }

    // A normal-mode device that re-enumerates as upgrade on the switch report.
    std::shared_ptr<SimulatedDsp> switchingDsp(const std::shared_ptr<SimulatedUpgradeInterface>& upgrade)
    {
        auto dsp = std::make_shared<SimulatedDsp>();
        SimulatedUpgradeInterface::installModeSwitch(*dsp, upgrade);
        backend->addInterface(dsp);
        return dsp;
    }

    QString file(const QByteArray& bytes, const QString& name = "fw.fw")
    {
        return writeFile(dir, name, bytes);
    }
};

// One code and one constant package. switchThenArrivalRunsTransferOnce() expects four pages from
// these lengths, so changing 5000 or 8192 can change that count.
QByteArray goodFirmware()
{
    return firmwareFile({ codePackage(5000), constPackage(0x01020304, 8192) });
}

// Sends a mouse event instead of calling the handler, so a disabled button has no effect, as for a
// user.
void clickUpgrade(DialogUpgrade& dialog)
{
    QTest::mouseClick(dialog.upgradeButton(), Qt::LeftButton);
}

} // namespace

class TestDialogUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void switchThenArrivalRunsTransferOnce();
    void upgradeModeDeviceRunsAtOnce();
    void endsWithNotice_data();
    void endsWithNotice();
    void failedLoadForgetsEarlierFile_data();
    void failedLoadForgetsEarlierFile();
    void cancelledChoiceDisablesUpgrade();
    void otherArrivalKeepsWaiting();
    void closingClearsFlags();
    void noticeIsMessageBox();
    void englishTextsFitTheirButtons();
};

void TestDialogUpgrade::switchThenArrivalRunsTransferOnce()
{
    Rig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    auto dsp = rig.switchingDsp(upgrade);
    RecordingDialog dialog;
    dialog.init(0, 0, 350, 140);
    dialog.show();
    dialog.chooseFirmwareFile(rig.file(goodFirmware()));
    QCOMPARE(dialog.pathEdit()->text(), rig.dir.filePath("fw.fw"));
    // Report descriptors are read only once the user runs an upgrade.
    QCOMPARE(rig.backend->describeCount(dsp->info().path), 0);

    clickUpgrade(dialog);
    QCOMPARE(rig.backend->describeCount(dsp->info().path), 1);
    // Switched, armed, and waiting for the upgrade interface.
    QCOMPARE(dsp->featureReports(), QVector<QByteArray> { QByteArray::fromHex("0055") });
    // The arrival has not been delivered yet, because the event loop has not run since the click;
    // this is the only moment to see the armed state.
    QVERIFY(dialog.isArmed());
    QVERIFY(UIGlobalConfig::instance()->isUpgrading());
    QCOMPARE(upgrade->outputReports().size(), 0);
    QVERIFY(dialog.notices.isEmpty());

    QTRY_COMPARE(dialog.notices, QStringList { "升级成功!" });
    // The flag must be down before the notice appears, since a modal notice would otherwise keep
    // it set until the user closes the box.
    QCOMPARE(dialog.upgradingAtNotice, QList<bool> { false });
    QVERIFY(!dialog.isArmed());
    QVERIFY(dialog.upgradeButton()->isEnabled());
    QCOMPARE(dialog.progress()->value(), 100);
    QCOMPARE(upgrade->endReportCount(), 1);
    // Bytes 8 and 9 of the end report hold the status: "ok" here, "er" after a refused page.
    QCOMPARE(upgrade->endReport().mid(8, 2), QByteArray("ok"));
    QCOMPARE(upgrade->pagesReceived(), 4);
    QCOMPARE(rig.backend->openHandleCount(), 0);

    // The upgrade interface leaving and coming back starts nothing more.
    rig.backend->unplug(upgrade);
    rig.backend->plug(upgrade);
    // Without draining, the counts below would be read before a second transfer had a chance to
    // start.
    QVERIFY(drainPostedEvents());
    QCOMPARE(upgrade->endReportCount(), 1);
    QCOMPARE(dialog.notices.size(), 1);
}

// No switch is needed, so the transfer completes within the click and a plain QCOMPARE works
// without running the event loop.
void TestDialogUpgrade::upgradeModeDeviceRunsAtOnce()
{
    // Two interfaces in upgrade mode: one transfer, to the first.
    Rig rig;
    auto first = std::make_shared<SimulatedUpgradeInterface>();
    auto second = std::make_shared<SimulatedUpgradeInterface>();
    rig.backend->addInterface(first);
    rig.backend->addInterface(second);
    RecordingDialog dialog;
    dialog.chooseFirmwareFile(rig.file(goodFirmware()));
    clickUpgrade(dialog);

    QCOMPARE(dialog.notices, QStringList { "升级成功!" });
    QCOMPARE(first->endReportCount(), 1);
    QCOMPARE(second->outputReports().size(), 0);
    QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
}

// Rows for upgrades that end in an error notice. The device column selects a branch in
// endsWithNotice(); a name without special handling, such as "upgrade", attaches a plain upgrade
// interface.
void TestDialogUpgrade::endsWithNotice_data()
{
    QTest::addColumn<QString>("device"); // what is attached
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("switchReports"); // feature reports the normal-mode device got
    QTest::addColumn<QByteArray>("endStatus"); // empty: no exchange

    QTest::newRow("nothing attached") << "none" << goodFirmware() << "未找到设备!" << 0 << QByteArray();
    QTest::newRow("other vendor's device not switched")
        << "foreign" << goodFirmware() << "未找到设备!" << 0 << QByteArray();
    // The file is checked before the switch report goes out, hence 0 reports. The explicit length
    // 5 keeps the trailing zero byte, which a plain C string would drop.
    QTest::newRow("bad file leaves the device in normal mode")
        << "normal" << QByteArray("QZK\x13\x00", 5) << "固件文件错误!" << 0 << QByteArray();
    QTest::newRow("malformed file") << "upgrade" << firmwareFile({ package(2, "ab") }) << "固件文件错误!" << 0
                                    << QByteArray();
    QTest::newRow("empty file") << "upgrade" << QByteArray() << "请先打开固件文件!" << 0 << QByteArray();
    QTest::newRow("refused page") << "refusing" << goodFirmware() << "升级失败!" << 0 << QByteArray("er");
    // The exchange itself ends with "ok", but the device wanted no data, so success must not be
    // reported on the status alone.
    QTest::newRow("device wants nothing")
        << "content" << goodFirmware() << "设备未请求升级数据!" << 0 << QByteArray("ok");
    // One report is expected although the device refuses it: the attempt is recorded, and the
    // dialog gives up instead of waiting for an arrival.
    QTest::newRow("switch not taken") << "deaf" << goodFirmware() << "设备打开失败!" << 1 << QByteArray();
}

void TestDialogUpgrade::endsWithNotice()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, firmware);
    QFETCH(QString, notice);
    QFETCH(int, switchReports);
    QFETCH(QByteArray, endStatus);

    Rig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    // Stays null for rows without a normal-mode device; their switchReports value is then not
    // compared.
    std::shared_ptr<SimulatedDsp> dsp;
    if (device == "foreign") {
        platform::HidDeviceInfo info = SimulatedDsp::defaultInfo();
        // Only the vendor differs from the default device, and the mode switch is installed too,
        // so a wrongly sent report would show up in the count.
        info.vendorId = 0x1111;
        dsp = std::make_shared<SimulatedDsp>(info);
        SimulatedUpgradeInterface::installModeSwitch(*dsp, upgrade);
        rig.backend->addInterface(dsp);
    } else if (device == "normal") {
        dsp = rig.switchingDsp(upgrade);
    } else if (device == "deaf") {
        dsp = std::make_shared<SimulatedDsp>();
        dsp->setFeatureReportHandler([](SimulatedDsp&, const QByteArray&) { return false; });
        rig.backend->addInterface(dsp);
    } else if (device != "none") {
        if (device == "refusing")
            upgrade->refusePage(1);
        if (device == "content")
            upgrade->setWanted(false, false);
        rig.backend->addInterface(upgrade);
    }

    RecordingDialog dialog;
    dialog.chooseFirmwareFile(rig.file(firmware));
    clickUpgrade(dialog);
    QVERIFY(drainPostedEvents()); // let any arrival through

    QCOMPARE(dialog.notices, QStringList { notice });
    QCOMPARE(dialog.upgradingAtNotice, QList<bool> { false });
    QVERIFY(!dialog.isArmed());
    QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
    QVERIFY(dialog.upgradeButton()->isEnabled());
    if (dsp)
        QCOMPARE(dsp->featureReports().size(), switchReports);
    QCOMPARE(upgrade->endReport().mid(8, 2), endStatus);
    QCOMPARE(rig.backend->openHandleCount(), 0);
}

void TestDialogUpgrade::failedLoadForgetsEarlierFile_data()
{
    QTest::addColumn<bool>("tooLarge"); // else unreadable
    QTest::addColumn<QString>("notice");
    QTest::newRow("over 8 MiB") << true << "固件文件超过8MB!";
    QTest::newRow("unreadable") << false << "固件文件无法读取!";
}

// A good file is loaded first, to tell whether a failed second choice leaves the old image ready
// to be sent.
void TestDialogUpgrade::failedLoadForgetsEarlierFile()
{
    QFETCH(bool, tooLarge);
    QFETCH(QString, notice);

    Rig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    rig.backend->addInterface(upgrade);
    RecordingDialog dialog;
    dialog.chooseFirmwareFile(rig.file(goodFirmware(), "good.fw"));
    QVERIFY(dialog.loadedLength() > 0);

    // One byte over the limit is the smallest size that must be refused; missing.fw is never
    // created, so it cannot be opened.
    const QString bad = tooLarge ? rig.file(QByteArray(kFirmwareMaxBytes + 1, '\x01'), "big.fw")
                                 : rig.dir.filePath("missing.fw");
    dialog.chooseFirmwareFile(bad);
    QCOMPARE(dialog.notices, QStringList { notice });
    QCOMPARE(dialog.loadedLength(), 0);
    QVERIFY(dialog.chosenPath().isNull());
    QCOMPARE(dialog.pathEdit()->text(), QString());

    // The click neither sends the forgotten image nor adds a second notice.
    clickUpgrade(dialog);
    QCOMPARE(upgrade->outputReports().size(), 0);
    QCOMPARE(dialog.notices.size(), 1);
}

// An empty path stands for a cancelled choice. Unlike a failed load, it leaves the old path in the
// edit field, yet the click sends nothing and shows no notice.
void TestDialogUpgrade::cancelledChoiceDisablesUpgrade()
{
    Rig rig;
    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    rig.backend->addInterface(upgrade);
    RecordingDialog dialog;
    const QString path = rig.file(goodFirmware());
    dialog.chooseFirmwareFile(path);
    dialog.chooseFirmwareFile(QString());

    QVERIFY(dialog.chosenPath().isNull());
    QCOMPARE(dialog.pathEdit()->text(), path);
    clickUpgrade(dialog);
    QCOMPARE(upgrade->outputReports().size(), 0);
    QVERIFY(dialog.notices.isEmpty());
}

void TestDialogUpgrade::otherArrivalKeepsWaiting()
{
    Rig rig;
    auto dsp = std::make_shared<SimulatedDsp>(); // takes the switch but does not re-enumerate
    rig.backend->addInterface(dsp);
    RecordingDialog dialog;
    dialog.chooseFirmwareFile(rig.file(goodFirmware()));
    clickUpgrade(dialog);
    QVERIFY(dialog.isArmed());

    platform::HidDeviceInfo keyboard;
    keyboard.vendorId = 0x046D;
    keyboard.productId = 0xC31C;
    keyboard.usagePage = 0x0001;
    keyboard.usage = 0x0006;
    LogCapture capture;
    rig.backend->plug(std::make_shared<platform::SimulatedHidInterface>(keyboard));
    // Wait for the log line of the arrival; checking isArmed() sooner could pass just because the
    // event was still queued.
    QTRY_VERIFY(capture.contains("in 046D C31C"));
    QVERIFY(dialog.isArmed());
    QVERIFY(UIGlobalConfig::instance()->isUpgrading());
    QVERIFY(dialog.notices.isEmpty());

    auto upgrade = std::make_shared<SimulatedUpgradeInterface>();
    // The normal-mode device leaves and the upgrade interface takes its place, so the waiting
    // transfer runs.
    rig.backend->replace(dsp, upgrade);
    QTRY_COMPARE(dialog.notices, QStringList { "升级成功!" });
    QVERIFY(capture.contains("out 8888 1234"));
    QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
}

// The device takes the switch but never comes back in upgrade mode, so the dialog stays armed
// until it is hidden or destroyed. Both ways out must clear the shared flag, or it would outlive
// the dialog.
void TestDialogUpgrade::closingClearsFlags()
{
    Rig rig;
    rig.backend->addInterface(std::make_shared<SimulatedDsp>());
    auto* dialog = new RecordingDialog;
    dialog->init(0, 0, 350, 140);
    dialog->show();
    dialog->chooseFirmwareFile(rig.file(goodFirmware()));
    clickUpgrade(*dialog);
    QVERIFY(UIGlobalConfig::instance()->isUpgrading());

    dialog->hide();
    QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
    QVERIFY(!dialog->isArmed());

    // Armed again and destroyed without being shown.
    clickUpgrade(*dialog);
    QVERIFY(UIGlobalConfig::instance()->isUpgrading());
    delete dialog;
    QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
}

// Uses DialogUpgrade itself, so the notice opens a real modal box. Nothing is attached, which
// leads to the not-found notice.
void TestDialogUpgrade::noticeIsMessageBox()
{
    Rig rig;
    DialogUpgrade dialog;
    dialog.init(0, 0, 350, 140);
    dialog.chooseFirmwareFile(rig.file(goodFirmware()));

    QString title;
    QString text;
    QSize size;
    // Queued before the click, because the click does not return until the box closes; the timer
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<DialogReset*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->titleLabel()->text();
        const auto labels = box->findChildren<Label*>();
        for (Label* label : labels) {
            if (label != box->titleLabel())
                text = label->text();
        }
        size = box->size();
        box->hide(); // as its close button does
    });
    clickUpgrade(dialog);
    QCOMPARE(title, QString("  提示"));
    QCOMPARE(text, QString("未找到设备!"));
    QCOMPARE(size, QSize(315, 130));
}

void TestDialogUpgrade::englishTextsFitTheirButtons()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
    QApplication::installTranslator(&english);
    DialogUpgrade dialog;
    dialog.init(0, 0, 350, 140);
    // The texts were fetched during construction and init(), so the translator can go before the
    // checks and the dialog keeps its English texts.
    QApplication::removeTranslator(&english);

    QCOMPARE(dialog.titleLabel()->text(), QString("  Firmware Upgrade"));
    const QVector<QPair<PushButtonSystem*, QString>> buttons { { dialog.fileChooseButton(), "Select" },
        { dialog.upgradeButton(), "Upgrade" }, { dialog.cancelButton(), "Cancel" } };
    for (const auto& [button, text] : buttons) {
        QCOMPARE(button->text(), text);
        // Polishing applies the style's font first; otherwise the width could be measured with a
        // font the button does not finally use.
        button->ensurePolished();
        QVERIFY2(button->fontMetrics().horizontalAdvance(text) < button->width(), qPrintable(text));
    }
}

QTEST_MAIN(TestDialogUpgrade)
#include "test_dialog_upgrade.moc"
