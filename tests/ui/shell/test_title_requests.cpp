/*
 * Performs single user actions on a title bar and compares everything it sends out, in order, with
 * a list of text lines. A TitleProbe attached to the bar turns each outgoing signal into such a
 * line, so no core or device takes part. Modal boxes and file dialogs would block the test, so
 * their answers are set up before the action that opens them. The noise test also plays the
 * device's side from a timer while the bar waits.
 */
#include "support_title.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/UiTiming.h"
#include "ui/older/DialogNoise.h"
#include "ui/shell/DialogMode.h"
#include "ui/shell/DialogUpgrade.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAction>
#include <QtTest>
#include <cstring>
#include <functional>

namespace
{

// Clicks the button with text in the next modal box.
void clickInNextModal(const QString& text)
{
    // text is captured by value, because the lambda runs after this function has returned, when
    // the box opens. A missing button fails the test with the text that was looked for.
    onNextModal([text](QWidget* box) {
        QAbstractButton* b = buttonByText(box, text);
        QVERIFY2(b, qPrintable(text));
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

// Answers every file dialog with answer and remembers what was asked.
struct FileAnswer {
    QStringList asked; // "open|save caption filter"
    explicit FileAnswer(const QString& answer)
    {
        // The handler keeps a pointer to this object, so the object has to live until the dialog
        // has been answered. The destructor takes the handler out again, so no later action gets
        // this answer.
        setFileDialogAnswer(
            [this, answer](FileDialogKind kind, QWidget*, const QString& caption, const QString& filter) {
                asked << QStringLiteral("%1 %2 %3")
                             .arg(kind == FileDialogKind::Open ? "open" : "save", caption, filter);
                return answer;
            });
    }
    ~FileAnswer() { setFileDialogAnswer({}); }
};

using Action = std::function<void(WidgetTitle_2&)>;

// Data rows can carry a name but not conveniently a function, so requests() looks the action up
// here by its name. Each name used in requests_data() needs an entry: an unknown one yields an
// empty std::function, and calling that throws.
QMap<QString, Action> actions()
{
    QMap<QString, Action> a;
    a["low optical"] = [](WidgetTitle_2& bar) { bar.lowSourceComboWidget()->setCurrentIndex(2); };
    a["high usb disk"] = [](WidgetTitle_2& bar) { bar.highSourceComboWidget()->setCurrentIndex(1); };
    a["save dialog M6"] = [](WidgetTitle_2& bar) {
        clickInNextModal("M6");
        QTest::mouseClick(bar.saveButtonWidget(), Qt::LeftButton);
    };
    a["call dialog M3"] = [](WidgetTitle_2& bar) {
        clickInNextModal("M3");
        QTest::mouseClick(bar.callButtonWidget(), Qt::LeftButton);
    };
    a["call dialog closed"] = [](WidgetTitle_2& bar) {
        closeNextModal();
        QTest::mouseClick(bar.callButtonWidget(), Qt::LeftButton);
    };
    a["call dialog import"] = [](WidgetTitle_2& bar) {
        // A local is enough: the click below returns only after the dialogs are done, and the
        // handler is removed on leaving the lambda.
        FileAnswer answer("C:/m/a.sce");
        clickInNextModal("导入");
        QTest::mouseClick(bar.callButtonWidget(), Qt::LeftButton);
    };
    a["save dialog export"] = [](WidgetTitle_2& bar) {
        FileAnswer answer("C:/m/a");
        clickInNextModal("导出");
        QTest::mouseClick(bar.saveButtonWidget(), Qt::LeftButton);
    };
    a["save dialog export cancelled"] = [](WidgetTitle_2& bar) {
        FileAnswer answer("");
        clickInNextModal("导出");
        QTest::mouseClick(bar.saveButtonWidget(), Qt::LeftButton);
    };
    a["scene recall 2"] = [](WidgetTitle_2& bar) { bar.sceneAction(6)->trigger(); };
    // The save entries stand at the slot number plus ten: 11 saves slot 1 and 16 saves slot 6.
    a["scene save 1"] = [](WidgetTitle_2& bar) { bar.sceneAction(11)->trigger(); };
    a["scene save 6"] = [](WidgetTitle_2& bar) { bar.sceneAction(16)->trigger(); };
    a["scene import"] = [](WidgetTitle_2& bar) {
        FileAnswer answer("/m/a.dat");
        bar.sceneAction(3)->trigger();
    };
    a["scene export"] = [](WidgetTitle_2& bar) {
        FileAnswer answer("/m/b.DAT");
        bar.sceneAction(4)->trigger();
    };
    a["scene import cancelled"] = [](WidgetTitle_2& bar) {
        FileAnswer answer("");
        bar.sceneAction(3)->trigger();
    };
    // Called with the top bit set on purpose. A recall has to drop it and send 01, while a save
    // sends 81 as it is.
    a["slot 0x81 recall"] = [](WidgetTitle_2& bar) { bar.on_CallModeClick(0x81); };
    a["slot 0x81 save"] = [](WidgetTitle_2& bar) { bar.on_SaveModeClick(0x81); };
    a["factory reset OK"] = [](WidgetTitle_2& bar) {
        clickInNextModal("确认");
        bar.action(2)->trigger();
    };
    a["factory reset cancel"] = [](WidgetTitle_2& bar) {
        clickInNextModal("取消");
        bar.action(2)->trigger();
    };
    a["factory reset closed"] = [](WidgetTitle_2& bar) {
        closeNextModal();
        bar.action(2)->trigger();
    };
    a["dsp switch"] = [](WidgetTitle_2& bar) { bar.dspSwitchWidget()->click(); };
    a["route switch"]
        = [](WidgetTitle_2& bar) { QTest::mouseClick(bar.routeSwitchWidget(), Qt::LeftButton); };
    a["connect"] = [](WidgetTitle_2& bar) { QTest::mouseClick(bar.connectButtonWidget(), Qt::LeftButton); };
    a["noise enable"] = [](WidgetTitle_2& bar) { bar.on_noiseEnable(1); };
    // Two decimals go in, and the expected row holds -12.3, so the rounding to one decimal is seen
    // in the sent float.
    a["input gain"] = [](WidgetTitle_2& bar) { bar.on_sliderChanged_1(-12.34f); };
    a["alternative selector"] = [](WidgetTitle_2& bar) { bar.on_pushbuttonModeClick(); };
    a["alternative combo"] = [](WidgetTitle_2& bar) { bar.on_coboboxIndex1(3); };
    return a;
}

} // namespace

class TestTitleRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareShellTests(); }
    void init() { resetProgramState(); }

    void requests_data();
    void requests();
    void savePath_data();
    void savePath();
    void versionBoxes();
    void upgradeEntry_opensUpgradeDialog();
    void noiseAuto_data();
    void noiseAuto();
};

// In a "data" line the second number is the attribute, then come the command in hex and the value
// bytes. The first number goes with the kind of value in these rows: 2 with one byte, 3 with a
// float, 26 with four bytes. The order within a row is part of what is tested.
void TestTitleRequests::requests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    const QString readAll = "system 2 7 0";
    QTest::newRow("low-priority optical") << "low optical" << QStringList({ "data 2 38 b7 02", "source 2" });
    QTest::newRow("high-priority USB disk") << "high usb disk" << QStringList({ "data 2 14 b7 01" });
    // A save is the slot with 0x80 added, so M6 goes out as 86. A recall sends the bare slot, as
    // 03 for M3 in the next row.
    QTest::newRow("Save, M6") << "save dialog M6" << QStringList({ "data 26 6 b7 86 00 00 00" });
    QTest::newRow("Call, M3") << "call dialog M3"
                              << QStringList({ "tUI 0 11", "resetUI", "data 26 6 b7 03 00 00 00", readAll });
    QTest::newRow("Call, closed") << "call dialog closed" << QStringList();
    QTest::newRow("Call, import") << "call dialog import" << QStringList({ "load C:/m/a.sce" });
    QTest::newRow("Save, export") << "save dialog export" << QStringList({ "save C:/m/a.dat" });
    QTest::newRow("Save, export cancelled") << "save dialog export cancelled" << QStringList();
    // The menu recall differs from the one through the dialog: it sends no "tUI 0 11" line first.
    QTest::newRow("scene recall 2") << "scene recall 2"
                                    << QStringList({ "resetUI", "data 26 6 b7 02 00 00 00", readAll });
    QTest::newRow("scene save 1") << "scene save 1" << QStringList({ "data 26 6 b7 81 00 00 00" });
    QTest::newRow("scene save 6") << "scene save 6" << QStringList({ "data 26 6 b7 86 00 00 00" });
    QTest::newRow("scene import") << "scene import" << QStringList({ "load /m/a.dat" });
    QTest::newRow("scene export") << "scene export" << QStringList({ "save /m/b.DAT" });
    QTest::newRow("scene import cancelled") << "scene import cancelled" << QStringList();
    QTest::newRow("slot 0x81 recall")
        << "slot 0x81 recall" << QStringList({ "tUI 0 11", "resetUI", "data 26 6 b7 01 00 00 00", readAll });
    QTest::newRow("slot 0x81 save") << "slot 0x81 save" << QStringList({ "data 26 6 b7 81 00 00 00" });
    // Unlinked: the records still leave; the window decides on the notice.
    QTest::newRow("factory reset OK")
        << "factory reset OK" << QStringList({ "tUI 0 11", "data 2 1 b7 cc", readAll, "resetUI" });
    QTest::newRow("factory reset cancel") << "factory reset cancel" << QStringList();
    QTest::newRow("factory reset closed") << "factory reset closed" << QStringList();
    // The switch starts in the on state, so a single click sends 0.
    QTest::newRow("DSP switch") << "dsp switch" << QStringList({ "data 2 39 b7 00", "dsp 0" });
    QTest::newRow("route switch") << "route switch" << QStringList({ "route 1" });
    QTest::newRow("connect") << "connect" << QStringList({ "system 0 4 0" });
    QTest::newRow("noise gate on/off") << "noise enable" << QStringList({ "data 2 41 b7 01" });
    QTest::newRow("input gain rounded")
        << "input gain" << QStringList({ "data 3 15 b7 " + floatHex(-12.3f) });
    // The two alternative entries send their lines in opposite order: the selector sends the
    // source first, the combo sends it after the data line.
    QTest::newRow("alternative selector absent")
        << "alternative selector" << QStringList({ "source 0", "data 2 37 b7 00" });
    QTest::newRow("alternative combo")
        << "alternative combo" << QStringList({ "data 2 25 b7 03", "source 3" });
}

void TestTitleRequests::requests()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    WidgetTitle_2 bar;
    bar.show();
    // Attached after show(), so that only what the action itself causes is recorded.
    TitleProbe probe(&bar);
    actions().value(action)(bar);
    // The whole list is compared, so an extra request fails the row just as a missing one does.
    QCOMPARE(probe.lines, expected);
    // Every box the action opened is gone once the event loop runs.
    QTRY_VERIFY(bar.findChildren<QDialog*>().isEmpty());
}

void TestTitleRequests::savePath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("expected");
    // The suffix is added unless the path already ends in .dat, in either case of letters. A .dat
    // elsewhere does not count: C:/m/a.dat.bak becomes C:/m/a.dat.bak.dat, and a folder named
    // my.data changes nothing.
    QTest::newRow("no suffix") << "C:/m/a" << QStringList({ "save C:/m/a.dat" });
    QTest::newRow("suffix") << "C:/m/a.dat" << QStringList({ "save C:/m/a.dat" });
    QTest::newRow("suffix in capitals") << "C:/m/a.DAT" << QStringList({ "save C:/m/a.DAT" });
    QTest::newRow(".dat in a folder name") << "C:/my.data/a" << QStringList({ "save C:/my.data/a.dat" });
    QTest::newRow(".dat inside the name") << "C:/m/a.dat.bak" << QStringList({ "save C:/m/a.dat.bak.dat" });
    // An empty path is what a cancelled dialog gives, and neither saving nor loading may send
    // anything for it.
    QTest::newRow("cancelled") << "" << QStringList();
}

void TestTitleRequests::savePath()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, expected);
    WidgetTitle_2 bar;
    TitleProbe probe(&bar);
    bar.on_SaveClick(chosen);
    // take() also empties the probe, so the compare after on_CallClick sees the load line alone.
    QCOMPARE(probe.take(), expected);
    // A load path goes on unchanged.
    bar.on_CallClick(chosen);
    QCOMPARE(probe.take(), chosen.isEmpty() ? QStringList() : QStringList({ "load " + chosen }));
}

void TestTitleRequests::versionBoxes()
{
    WidgetTitle_2 bar;
    bar.show();
    // Starts as a text the box never shows. The expected version is empty because no device has
    // reported one, and an empty start would pass even if no box had opened.
    QString firmware = "unset";
    onNextModal([&firmware](QWidget* box) {
        const auto labels = box->findChildren<Label*>();
        QVERIFY(labels.size() >= 2);
        firmware = labels.first()->text();
        QCOMPARE(box->size(), QSize(315, 130));
    });
    bar.action(3)->trigger();
    QCOMPARE(firmware, QString());

    // The other way round here: the text must end up filled, so an empty start already fails when
    // no box opens.
    QString software;
    onNextModal([&software](QWidget* box) { software = box->findChildren<Label*>().first()->text(); });
    bar.action(4)->trigger();
    QVERIFY(!software.isEmpty());
}

void TestTitleRequests::upgradeEntry_opensUpgradeDialog()
{
    WidgetTitle_2 bar;
    bar.show();
    // Set only after the checks inside the lambda. A failing check there leaves just the lambda,
    // and this flag then still fails the test outside.
    bool opened = false;
    onNextModal([&opened, &bar](QWidget* box) {
        auto* dialog = qobject_cast<DialogUpgrade*>(box);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &bar);
        QCOMPARE(dialog->size(), QSize(350, 140));
        opened = true;
        // Cancel closes the dialog, which lets the trigger below return.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    bar.action(5)->trigger();
    QVERIFY(opened);
    QTRY_VERIFY(bar.findChildren<DialogUpgrade*>().isEmpty());
}

// The steps build on each other: attribute 24 starts the measurement, command b0 on attribute 18
// reads the result, and b7 on 18 writes it back. Only a missing acknowledgement shows the failure
// label; a missing answer to the read just ends the run without the write.
void TestTitleRequests::noiseAuto_data()
{
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("failureShown");
    QTest::newRow("measured value written back")
        << true << true << QStringList({ "data 0 24 b7", "data 0 18 b0", "data 3 18 b7 " + floatHex(-55.5f) })
        << false;
    QTest::newRow("no answer to the read, no write")
        << true << false << QStringList({ "data 0 24 b7", "data 0 18 b0" }) << false;
    QTest::newRow("not acknowledged") << false << false << QStringList({ "data 0 24 b7" }) << true;
}

void TestTitleRequests::noiseAuto()
{
    QFETCH(bool, acknowledged);
    QFETCH(bool, answered);
    QFETCH(QStringList, expected);
    QFETCH(bool, failureShown);

    // Each wait for an answer shortened; the stand-in answers within it.
    uiTiming().noiseAutoWaitMs = 250;
    WidgetTitle_2 bar;
    // The stale threshold of the last module block must not be written back.
    QByteArray block(94, '\0');
    // Differs from the measured -55.5, so writing back the old value would show up in the last
    // expected line.
    const float stale = -70.0f;
    // GCC 12 takes a detached QByteArray's buffer for the shared empty one and sees no room.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    // The threshold is the float at bytes 26 to 29 of the module block.
    std::memcpy(block.data() + 26, &stale, 4);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    bar.updateModuleInfo(reinterpret_cast<const unsigned char*>(block.constData()));
    TitleProbe probe(&bar);
    // Declared after the bar, its parent, so it is destroyed first and the bar never deletes an
    // object on the stack.
    DialogNoise dialog(0, &bar);
    connect(&dialog, &DialogNoise::evt_noiseAuto, &bar, &WidgetTitle_2::on_noiseAuto);
    // Stands where the main window and the device are: the acknowledgement
    // and the read's reply come back during the waits.
    bool replied = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &bar, [&] {
        const auto& requests = probe.recorder.requests();
        // The flag is tested so that the acknowledgement is given once, not again on each tick.
        if (!requests.isEmpty() && requests.last().attrId == 24 && acknowledged && bar.noiseAutoFlag() == 0)
            bar.setNoiseAutoDone(1);
        // The command has to be compared too, because the final write also goes to attribute 18,
        // with b7. replied keeps later ticks from answering the same read twice.
        if (!requests.isEmpty() && requests.last().attrId == 18 && requests.last().command == 0xB0 && answered
            && !replied) {
            replied = true;
            bar.on_action_11SetUIValue(-55.5f);
        }
    });
    // At 20 ms the timer fires about twelve times within one 250 ms wait, which leaves room for
    // slow machines.
    poll.start(20);
    // Shown beforehand, so that the rows expecting no failure prove that the run hides it.
    dialog.failureLabel()->show();
    // Returns after the whole exchange, since the bar's waits let the timer run; the lines can be
    // compared at once.
    QTest::mouseClick(dialog.autoButton(), Qt::LeftButton);
    QCOMPARE(probe.lines, expected);
    // The dialog itself is never shown, so isVisible() would be false in every row. isHidden()
    // tells the label's own state.
    QCOMPARE(!dialog.failureLabel()->isHidden(), failureShown);
}

QTEST_MAIN(TestTitleRequests)
#include "test_title_requests.moc"
