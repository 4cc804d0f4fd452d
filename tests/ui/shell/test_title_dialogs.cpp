/*
 * Drives the boxes that the title bar opens, and DialogMode, DialogBridge, DialogNoise and Qt's
 * file dialog built directly, checking what they show and send. A modal box blocks the code that
 * opens it, so a test hands its steps to onNextModal first and then triggers the opener; the steps
 * run while the box is up. TitleProbe gathers what the bar emits as text lines, which are compared
 * after the box has gone. Tests with a matching _data slot run once per row of it. The bridge
 * tests also work through the globals bridgeFlags and freqTypeTable, so they depend on the reset
 * before each run.
 */
#include "device/AttributeTable.h"
#include "support_title.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/WidgetSliderGroup.h"
#include "ui/older/DialogNoise.h"
#include "ui/shell/DialogBridge.h"
#include "ui/shell/DialogMode.h"
#include "ui/shell/FileDialogs.h"
#include "ui/shell/TitleRequests.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <limits>

namespace
{

// Selecting the old text first makes the keys replace it; otherwise the digits would be inserted
// into a text such as "-88.0". Return ends the entry, so the caller can read the field's corrected
// text straight afterwards.
void typeInto(LineEditNum* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The order matches bridgeFlags[0..3] and pairSwitch(0..3), so pair p covers channels 2p+1 and
// 2p+2: index 1 is CH3 with CH4.
QList<int> pairStates(const DialogBridge& d)
{
    return { d.ch1State(), d.ch3State(), d.ch5State(), d.ch7State() };
}

} // namespace

class TestTitleDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's file dialog keeps its state in the user's settings: not theirs.
        QVERIFY(m_settings.isValid());
        // Has to come before the first dialog or settings object is made, since Qt looks the
        // directory up from the environment and may hold on to the result.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
        prepareShellTests();
    }
    // QtTest calls this before each test function and before each data row as well.
    // bridgeDialog_okAndCancel sets just bridgeFlags[0] and expects the other three to be 0, so it
    // relies on this reset.
    void init() { resetProgramState(); }

    void noiseBox_enableRule_data();
    void noiseBox_enableRule();
    void noiseBox_editAndRequests();
    void noiseBox_replyAfterCloseTouchesNothing();
    void nonFiniteFromDevice_data();
    void nonFiniteFromDevice();

    void modeDialog_currentSlot_data();
    void modeDialog_currentSlot();
    void modeDialog_fileButton_data();
    void modeDialog_fileButton();
    void modeDialog_modeButtonChosenBeforeSignal();
    void fileDialog_filterListsModeFiles_data();
    void fileDialog_filterListsModeFiles();
    void fileDialog_sideBarWhole();

    void bridgeRules_data();
    void bridgeRules();
    void bridgeDialog_okAndCancel();

    void dialogNoise_gateRule();

private:
    // A member rather than a local of initTestCase, because the directory is removed with the
    // object and must outlast the dialogs of the later tests.
    QTemporaryDir m_settings;
};

void TestTitleDialogs::noiseBox_enableRule_data()
{
    QTest::addColumn<int>("lowIndex");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("enabled");
    // Eight rows, of which two are enabled: group 1 with source 0 or 1. Source 2 in group 1 fails
    // on the source, and source 0 in group 2 fails on the group.
    for (int group : { 1, 2 })
        for (int low = 0; low < 4; ++low)
            QTest::addRow("source %d group %d", low, group) << low << group << (group == 1 && low < 2);
}

void TestTitleDialogs::noiseBox_enableRule()
{
    QFETCH(int, lowIndex);
    QFETCH(int, group);
    QFETCH(bool, enabled);
    WidgetTitle_2 bar;
    bar.show();
    bar.lowSourceComboWidget()->setCurrentIndexQuiet(lowIndex);
    // Rows of group 1 leave the bar as built, so they also check that a new bar behaves as group
    // 1. For the others the group goes in the second byte.
    if (group != 1)
        bar.setPriority({ 0, std::uint8_t(group), 0, 0, 0, 0, 0 });
    // A failed QCOMPARE inside the lambda leaves only the lambda. The flag is set last, so the
    // check after the trigger catches both a box that never opened and steps that were cut short.
    bool seen = false;
    onNextModal([&](QWidget* box) {
        QCOMPARE(box, static_cast<QWidget*>(bar.noiseBoxWidget()));
        QCOMPARE(buttonByText(box, "获取")->isEnabled(), enabled);
        QCOMPARE(buttonByText(box, "设置")->isEnabled(), enabled);
        // The warning is looked for by its text among all the labels of the box, so the test does
        // not depend on which label carries it or where it stands.
        bool warning = false;
        for (Label* l : box->findChildren<Label*>())
            warning = warning || l->text() == QStringLiteral("请在播放高/低电平时设置");
        QCOMPARE(warning, !enabled);
        // The rule covers the two buttons only; the edit takes input in the disabled rows too.
        QVERIFY(bar.noiseEditWidget()->isEnabled());
        seen = true;
    });
    bar.action(11)->trigger();
    QVERIFY(seen);
}

void TestTitleDialogs::noiseBox_editAndRequests()
{
    WidgetTitle_2 bar;
    bar.show();
    TitleProbe probe(&bar);
    // The texts are copied out while the box is up, because noiseEditWidget() is null once the
    // trigger has returned.
    QStringList shown;
    onNextModal([&](QWidget* box) {
        LineEditNum* edit = bar.noiseEditWidget();
        QCOMPARE(box->size(), QSize(315, 130));
        shown << edit->text();
        // Beyond the upper limit: 12345 comes back as 10000.0. The next entry, -20000, comes back
        // as -10000.0.
        typeInto(edit, "12345");
        shown << edit->text();
        typeInto(edit, "-20000");
        shown << edit->text();
        // The entry is rounded to one decimal before it is sent, so -45.67 goes out as the four
        // bytes of -45.7f.
        typeInto(edit, "-45.67");
        QTest::mouseClick(buttonByText(box, "设置"), Qt::LeftButton);
        QTest::mouseClick(buttonByText(box, "获取"), Qt::LeftButton);
        // Stands in for the device's answer to the read request just sent. -60.04 is shown with
        // one decimal, as -60.0.
        bar.on_action_11SetUIValue(-60.04f);
        shown << edit->text();
    });
    bar.action(11)->trigger();
    QCOMPARE(shown, QStringList({ "-88.0", "10000.0", "-10000.0", "-60.0" }));
    // The second number is the attribute id, as nonFiniteFromDevice builds the same line from
    // attrId. The set button's line ends in the value's bytes; the get button's line carries no
    // value.
    QCOMPARE(probe.lines, QStringList({ "data 3 18 b7 " + floatHex(-45.7f), "data 0 18 b0" }));
    QVERIFY(!bar.noiseBoxWidget());
    QVERIFY(!bar.noiseEditWidget());
}

void TestTitleDialogs::noiseBox_replyAfterCloseTouchesNothing()
{
    WidgetTitle_2 bar;
    bar.show();
    TitleProbe probe(&bar);
    // A QPointer turns null when its object is deleted, which lets the test tell a closed box from
    // a deleted one.
    QPointer<LineEditNum> edit;
    onNextModal([&](QWidget* box) {
        edit = bar.noiseEditWidget();
        QTest::mouseClick(buttonByText(box, "获取"), Qt::LeftButton);
        // Closing with the read request still unanswered sets up the case under test: the reply
        // arrives when nobody is waiting for it.
        box->close();
    });
    bar.action(11)->trigger();
    // The box is closed but not yet deleted: the reply must not reach it.
    QVERIFY(edit);
    bar.on_action_11SetUIValue(-12.0f);
    QCOMPARE(edit->text(), QStringLiteral("-88.0"));
    // Deletion is deferred, so the event loop has to run first; QTRY_VERIFY keeps it turning until
    // the pointer is null or its time is up.
    QTRY_VERIFY(!edit);
    // Now there is no edit at all. Nothing is compared here: the call passes by returning without
    // touching the deleted widget.
    bar.on_action_11SetUIValue(-13.0f);
    // A box opened later shows its own start value again.
    QString reopened;
    onNextModal([&](QWidget*) { reopened = bar.noiseEditWidget()->text(); });
    bar.action(11)->trigger();
    // Neither -12.0 nor -13.0 was kept for the next box, since both came while no box was open.
    QCOMPARE(reopened, QStringLiteral("-88.0"));
}

void TestTitleDialogs::nonFiniteFromDevice_data()
{
    // Offset in the system block, or -1 for the noise box's read reply.
    QTest::addColumn<int>("blockOffset");
    QTest::addColumn<int>("attrId");
    QTest::addColumn<float>("value");
    // The three block offsets lie four bytes apart, one float each. The -1 is no offset: it sends
    // the test down the branch that calls the reply slot directly.
    const struct {
        const char* name;
        int offset;
        int attrId;
    } paths[] = {
        { "noise reply", -1, ATTR_NOISE_THRESHOLD },
        { "high-level gain", 14, ATTR_HIGH_LEVEL_GAIN },
        { "Bluetooth gain", 18, ATTR_BLUETOOTH_GAIN },
        { "USB sound card gain", 22, ATTR_USB_CARD_GAIN },
    };
    const struct {
        const char* name;
        float value;
    } values[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+inf", std::numeric_limits<float>::infinity() },
        { "-inf", -std::numeric_limits<float>::infinity() },
    };
    // Four paths times three values give twelve rows. NaN needs rows of its own because
    // comparisons with it are false, so a plain range limit can let it through where it would stop
    // an infinity.
    for (const auto& path : paths)
        for (const auto& v : values)
            QTest::addRow("%s, %s", path.name, v.name) << path.offset << path.attrId << v.value;
}

// A value the device sends that is no number is neither shown nor sent
// back: the control keeps the last finite value, and its next step or
// "设置" sends a number.
void TestTitleDialogs::nonFiniteFromDevice()
{
    QFETCH(int, blockOffset);
    QFETCH(int, attrId);
    QFETCH(float, value);
    WidgetTitle_2 bar;
    bar.show();
    TitleProbe probe(&bar);
    QStringList shown;

    // This branch must return before the block code below, where an offset of -1 would make memcpy
    // write in front of the buffer.
    if (blockOffset < 0) {
        onNextModal([&](QWidget* box) {
            LineEditNum* edit = bar.noiseEditWidget();
            // A finite value comes first so that "the last finite value" is known. It differs from
            // the start value -88.0, so falling back to the start would fail the test.
            bar.on_action_11SetUIValue(-40.0f);
            bar.on_action_11SetUIValue(value);
            shown << edit->text();
            QTest::mouseClick(buttonByText(box, "设置"), Qt::LeftButton);
            box->close();
        });
        bar.action(11)->trigger();
        QCOMPARE(shown, QStringList { "-40.0" });
        QCOMPARE(probe.lines, QStringList { "data 3 18 b7 " + floatHex(-40.0f) });
        return;
    }

    QByteArray block(94, '\0');
    // memcpy is used because offsets 14, 18 and 22 are not multiples of four, so a float could not
    // be stored there through a pointer. The block is shared between calls and only this one gain
    // changes; the rest stays zero.
    const auto updateGain = [&](float gain) {
        std::memcpy(block.data() + blockOffset, &gain, sizeof gain);
        bar.updateModuleInfo(reinterpret_cast<const unsigned char*>(block.constData()));
    };
    // Both updates arrive before the box opens, so the value checked is the one the bar itself
    // kept, not one held by the edit.
    updateGain(-12.5f);
    updateGain(value);
    onNextModal([&](QWidget* box) {
        auto* group = box->findChild<WidgetSliderGroup*>();
        QVERIFY(group);
        LineEditNum* edit = group->edit();
        shown << edit->text();
        edit->setFocus();
        // One step up is 0.1, so -12.5 becomes -12.4 and is sent at once. Had NaN been kept, the
        // step would have given NaN again.
        QTest::keyClick(edit, Qt::Key_Up);
        box->close();
    });
    if (attrId == ATTR_HIGH_LEVEL_GAIN)
        bar.on_action_8();
    else if (attrId == ATTR_BLUETOOTH_GAIN)
        bar.on_action_9();
    else
        bar.on_action_10();
    QCOMPARE(shown, QStringList { "-12.5dB" });
    // The comparison is on the float's bytes, so the step has to end exactly on -12.4f; an error
    // in the last bit would fail.
    QCOMPARE(probe.lines, QStringList { QStringLiteral("data 3 %1 b7 ").arg(attrId) + floatHex(-12.4f) });
}

// Slots 1 to 6 have a button of their own. Values outside that range, 0 and 7 here, fall back to
// button 1.
void TestTitleDialogs::modeDialog_currentSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("chosen");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("4") << 4 << 4;
    QTest::newRow("6") << 6 << 6;
    QTest::newRow("7") << 7 << 1;
}

void TestTitleDialogs::modeDialog_currentSlot()
{
    QFETCH(int, slot);
    QFETCH(int, chosen);
    DialogMode dialog;
    dialog.init(MODE_DIALOG_CALL, slot, "t", "a", "b", "c", 354, 166, 359, 231, QString(), 1);
    QCOMPARE(dialog.size(), QSize(359, 231));
    QCOMPARE(dialog.currentModeButton()->id(), chosen);
    // Going through all six buttons proves that exactly one is chosen, not merely that the right
    // one is among them.
    for (int id = 1; id <= 6; ++id)
        QCOMPARE(dialog.modeButton(id)->isChosen(), id == chosen);
    QCOMPARE(dialog.modeButton(chosen)->lookSheet(), styleSheetMap.value("WidgetDlgMode_ON"));
    // Left out when button 1 is the chosen one, since it then wears the ON sheet checked just
    // above.
    if (chosen != 1)
        QCOMPARE(dialog.modeButton(1)->lookSheet(), styleSheetMap.value("WidgetDlgMode_OFF"));
}

// An empty answer stands for a cancelled file dialog. The cancelled rows expect the same question
// as the others, because the outcome is known only after asking.
void TestTitleDialogs::modeDialog_fileButton_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::newRow("recall") << MODE_DIALOG_CALL << "/m/a.sce"
                            << "open 选择 DATA(*.dat *.sce)";
    QTest::newRow("save") << MODE_DIALOG_SAVE << "/m/a"
                          << "save 保存 *.dat";
    QTest::newRow("recall cancelled") << MODE_DIALOG_CALL << ""
                                      << "open 选择 DATA(*.dat *.sce)";
    QTest::newRow("save cancelled") << MODE_DIALOG_SAVE << ""
                                    << "save 保存 *.dat";
}

void TestTitleDialogs::modeDialog_fileButton()
{
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QStringList questions;
    // Answers in place of a real file dialog, which would block the test, and notes how it was
    // asked: kind, caption and filter in one line.
    setFileDialogAnswer([&](FileDialogKind k, QWidget*, const QString& caption, const QString& filter) {
        questions
            << QStringLiteral("%1 %2 %3").arg(k == FileDialogKind::Open ? "open" : "save", caption, filter);
        return answer;
    });
    DialogMode dialog;
    dialog.init(kind, 1, "t", "a", "b", "file", 354, 166, 359, 231, QString(), 1);
    dialog.show();
    QSignalSpy clicks(&dialog, &DialogMode::evt_click);
    QSignalSpy modes(&dialog, &DialogMode::evt_modeClick);
    QTest::mouseClick(dialog.fileButton(), Qt::LeftButton);
    // The answer function refers to local variables of this test. It is taken out before the first
    // check, because a failing check returns at once and would leave it installed with dangling
    // references.
    setFileDialogAnswer({});
    QCOMPARE(questions, QStringList({ asked }));
    QCOMPARE(clicks.count(), 1);
    // evt_click is emitted on cancel too, with an empty path, so a receiver has to test for the
    // empty string before using it.
    QCOMPARE(clicks.first().first().toString(), answer);
    // The file button must not count as a mode choice, even though slot 1 is chosen in the dialog
    // at that time.
    QCOMPARE(modes.count(), 0);
    QVERIFY(!dialog.isVisible());
}

void TestTitleDialogs::modeDialog_modeButtonChosenBeforeSignal()
{
    DialogMode dialog;
    dialog.init(MODE_DIALOG_SAVE, 2, "t", "a", "b", "c", 354, 166, 359, 231, QString(), 1);
    dialog.show();
    QList<bool> chosenAtSignal;
    // The connection is direct, so the lambda runs in the middle of the emission and sees the
    // buttons as a real receiver would. Starting from slot 2, a click on 5 must already have moved
    // the choice by then.
    connect(&dialog, &DialogMode::evt_modeClick, &dialog, [&](int num) {
        chosenAtSignal << (dialog.modeButton(num)->isChosen() && !dialog.modeButton(2)->isChosen());
    });
    QSignalSpy modes(&dialog, &DialogMode::evt_modeClick);
    QTest::mouseClick(dialog.modeButton(5), Qt::LeftButton);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.first().first().toInt(), 5);
    QCOMPARE(chosenAtSignal, QList<bool>({ true }));
    // The chosen one clicked again stays chosen.
    QTest::mouseClick(dialog.modeButton(5), Qt::LeftButton);
    QVERIFY(dialog.modeButton(5)->isChosen());
}

// The save filter lists .dat files only; the open filter adds .sce files.
void TestTitleDialogs::fileDialog_filterListsModeFiles_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("save") << kModeFileSaveFilter << QStringList { "car1.dat" };
    QTest::newRow("open") << kModeFileOpenFilter << QStringList { "car1.dat", "old.sce" };
}

// Qt's own dialog, and what a desktop's native one is handed: the filter's
// patterns as Qt reads them from the text, one word each.
void TestTitleDialogs::fileDialog_filterListsModeFiles()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two files match one of the filters and two match neither. "car1.dat.bak" is there to show
    // that the pattern must match the whole name, not just part of it.
    for (const char* name : { "car1.dat", "old.sce", "notes.txt", "car1.dat.bak" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QStringLiteral("t"), dir.path(), filter);
    // With a native dialog Qt would not build its own widgets and model, and there would be
    // nothing to look into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    // First the patterns alone are tried through QDir, without the dialog's view. A failure here
    // points to the filter text, a later one to what the dialog does with it.
    QCOMPARE(QDir(dir.path()).entryList(model->nameFilters(), QDir::Files, QDir::Name), listed);

    const QModelIndex root = model->index(dir.path());
    // The model reads the directory in the background, so its rows turn up some time later. The
    // test is for at least the expected number, because files that do not match may have rows too.
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(root) >= listed.size(), 10000);
    QStringList shown;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // A file dialog can keep names that do not match as disabled rows, so a row counts as
        // listed only if it is enabled.
        if (model->flags(index) & Qt::ItemIsEnabled)
            shown << index.data().toString();
    }
    // The model's row order is its own; the expected lists are in name order.
    shown.sort();
    QCOMPARE(shown, listed);
}

void TestTitleDialogs::fileDialog_sideBarWhole()
{
    QFileDialog dialog(nullptr, QStringLiteral("t"), QDir::homePath(), kModeFileSaveFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A bar narrower than its places, as a run before may leave it.
    auto* splitter = dialog.findChild<QSplitter*>();
    QVERIFY(splitter);
    // Far too narrow on purpose, so that the widths checked below can only come from
    // fitFileDialog.
    splitter->setSizes({ 20, 400 });
    fitFileDialog(&dialog);
    dialog.show();
    // Widths are final only once the window is really shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* sideBar = qobject_cast<QAbstractItemView*>(splitter->widget(0));
    QVERIFY(sideBar);
    // Without any places the loop below would check nothing and still pass.
    QVERIFY(sideBar->model()->rowCount() > 0);
    for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
        const QModelIndex index = sideBar->model()->index(row, 0);
        // The width the entry asks for, icon and margins included, is held against the viewport,
        // which leaves out the frame and any scroll bar.
        const int need = sideBar->sizeHintForIndex(index).width();
        QVERIFY2(need <= sideBar->viewport()->width(),
            qPrintable(QStringLiteral("'%1' needs %2 has %3")
                           .arg(index.data().toString())
                           .arg(need)
                           .arg(sideBar->viewport()->width())));
    }
    // The list keeps the larger part.
    QVERIFY(splitter->sizes().value(1) > splitter->sizes().value(0));
    // The available geometry leaves out panels and docks, so widening the side bar must not push
    // the dialog beyond the usable screen.
    const QSize room = dialog.screen()->availableGeometry().size();
    QVERIFY(dialog.width() <= room.width() && dialog.height() <= room.height());
}

// A click turns a pair on only if both its channels have the same type, and switches off the pair
// that was on. Turning off is possible whatever the types. In the third row CH3 is 0 and CH4 is 2,
// so clicking pair 1 changes nothing and pair 0 stays on.
void TestTitleDialogs::bridgeRules_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QList<int>>("types"); // freqTypeTable entries CH1..CH8
    QTest::addColumn<QList<int>>("clicks"); // pair switches 0..3, in order
    QTest::addColumn<QList<int>>("states");
    const QList<int> same = { 5, 5, 5, 5, 5, 5, 5, 5 };
    QTest::newRow("start state, any pair")
        << QList<int>({ 0, 0, 0, 0 }) << same << QList<int>({ 1 }) << QList<int>({ 0, 1, 0, 0 });
    QTest::newRow("one pair at most")
        << QList<int>({ 1, 0, 0, 0 }) << same << QList<int>({ 2 }) << QList<int>({ 0, 0, 1, 0 });
    QTest::newRow("CH3 differs from CH4")
        << QList<int>({ 1, 0, 0, 0 }) << QList<int>({ 5, 5, 0, 2, 5, 5, 5, 5 }) << QList<int>({ 1 })
        << QList<int>({ 1, 0, 0, 0 });
    QTest::newRow("only pair off again")
        << QList<int>({ 0, 0, 0, 1 }) << same << QList<int>({ 3 }) << QList<int>({ 0, 0, 0, 0 });
    QTest::newRow("differing pair shown on until clicked")
        << QList<int>({ 0, 1, 0, 0 }) << QList<int>({ 5, 5, 0, 2, 5, 5, 5, 5 }) << QList<int>({ 1 })
        << QList<int>({ 0, 0, 0, 0 });
}

void TestTitleDialogs::bridgeRules()
{
    QFETCH(QList<int>, flags);
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, states);
    // The globals have to be filled before the dialog is built, because it takes its starting
    // states from them.
    for (int i = 0; i < 4; ++i)
        bridgeFlags[i] = flags[i];
    for (int i = 0; i < 8; ++i)
        freqTypeTable[i] = types[i];
    DialogBridge dialog;
    dialog.init("  桥接", 354, 166, 613, 232);
    dialog.show();
    QCOMPARE(pairStates(dialog), flags);
    for (int p : clicks)
        QTest::mouseClick(dialog.pairSwitch(p), Qt::LeftButton);
    QCOMPARE(pairStates(dialog), states);
    for (int p = 0; p < 4; ++p) {
        // After a refused click the switch has to show the old state again, and it stays enabled,
        // so it can be clicked once more.
        QCOMPARE(dialog.pairSwitch(p)->isOn(), states[p] == 1);
        QVERIFY(dialog.pairSwitch(p)->isEnabled());
    }
    // Nothing reaches the program's flags before the opener copies them.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(bridgeFlags[i], flags[i]);
}

void TestTitleDialogs::bridgeDialog_okAndCancel()
{
    WidgetTitle_2 bar;
    bar.show();
    TitleProbe probe(&bar);
    bridgeFlags[0] = 1;
    // Cancel after a change: flags stay, nothing emitted.
    onNextModal([](QWidget* box) {
        QCOMPARE(box->size(), QSize(613, 232));
        // Clicking pair 2 changes the dialog's own states only; cancelling drops them together
        // with the dialog.
        QTest::mouseClick(qobject_cast<DialogBridge*>(box)->pairSwitch(2), Qt::LeftButton);
        QTest::mouseClick(buttonByText(box, "取消"), Qt::LeftButton);
    });
    bar.on_pushbuttonBridgeClick();
    QCOMPARE(QList<int>({ bridgeFlags[0], bridgeFlags[1], bridgeFlags[2], bridgeFlags[3] }),
        QList<int>({ 1, 0, 0, 0 }));
    QVERIFY(probe.lines.isEmpty());

    onNextModal([](QWidget* box) {
        QTest::mouseClick(qobject_cast<DialogBridge*>(box)->pairSwitch(2), Qt::LeftButton);
        QTest::mouseClick(buttonByText(box, "确认"), Qt::LeftButton);
    });
    // Pair 2 replaces pair 0 in the flags, and the change is announced by one "bridge" line
    // however many flags differ.
    bar.on_pushbuttonBridgeClick();
    QCOMPARE(QList<int>({ bridgeFlags[0], bridgeFlags[1], bridgeFlags[2], bridgeFlags[3] }),
        QList<int>({ 0, 0, 1, 0 }));
    QCOMPARE(probe.take(), QStringList({ "bridge" }));

    // OK without a change still writes all four and tells the strips once.
    bridgeFlags[3] = 7;
    // The 7 shows that OK really rewrites flags nobody touched: it is read as on and written back
    // as 1, so 0,0,1,7 becomes 0,0,1,1. Two pairs stay on, because the one-pair limit acts on
    // clicks.
    onNextModal([](QWidget* box) { QTest::mouseClick(buttonByText(box, "确认"), Qt::LeftButton); });
    bar.on_pushbuttonBridgeClick();
    QCOMPARE(QList<int>({ bridgeFlags[0], bridgeFlags[1], bridgeFlags[2], bridgeFlags[3] }),
        QList<int>({ 0, 0, 1, 1 }));
    QCOMPARE(probe.take(), QStringList({ "bridge" }));

    // Closing the window counts as cancel: nothing is emitted.
    onNextModal([](QWidget* box) { box->close(); });
    bar.on_pushbuttonBridgeClick();
    QVERIFY(probe.lines.isEmpty());
    // The boxes are children of the bar and are deleted later from the event loop; none may pile
    // up over repeated openings.
    QTRY_VERIFY(bar.findChildren<QDialog*>().isEmpty());
}

void TestTitleDialogs::dialogNoise_gateRule()
{
    // Both starting values are tried, so the click is checked in each direction. At 0 the auto
    // button is enabled and the hint shown; at 1 it is the other way round.
    for (int start : { 0, 1 }) {
        DialogNoise dialog(start);
        QCOMPARE(dialog.size(), QSize(312, 140));
        QCOMPARE(dialog.gateSwitch()->value(), start);
        QCOMPARE(dialog.autoButton()->isEnabled(), start != 1);
        // isHidden() is used because the dialog is not on screen yet, when isVisible() would be
        // false for any label.
        QCOMPARE(dialog.hintLabel()->isHidden(), start == 1);
        QVERIFY(dialog.failureLabel()->isHidden());
        QCOMPARE(dialog.gateSwitch()->text(), start == 1 ? QStringLiteral("  关") : QStringLiteral("开  "));

        QSignalSpy enables(&dialog, &DialogNoise::evt_noiseEnable);
        dialog.show();
        QTest::mouseClick(dialog.gateSwitch(), Qt::LeftButton);
        QCOMPARE(enables.count(), 1);
        // The signal carries the new value, not the old: 1 after starting from 0, and 0 after
        // starting from 1.
        QCOMPARE(enables.first().first().toInt(), 1 - start);
        QCOMPARE(dialog.autoButton()->isEnabled(), start == 1);
        QCOMPARE(dialog.hintLabel()->isHidden(), start != 1);
    }

    // The title bar's slot sends the switch's value and keeps it.
    WidgetTitle_2 bar;
    TitleProbe probe(&bar);
    // Declared after the bar, so it is destroyed first. The other way round, the bar would delete
    // this stack object as its child.
    DialogNoise dialog(0, &bar);
    connect(&dialog, &DialogNoise::evt_noiseEnable, &bar, &WidgetTitle_2::on_noiseEnable);
    dialog.show();
    QTest::mouseClick(dialog.gateSwitch(), Qt::LeftButton);
    // The switch's value travels as a single byte, where the gains and the threshold above take
    // four.
    QCOMPARE(probe.lines, QStringList({ "data 2 41 b7 01" }));
    QCOMPARE(bar.noiseEnableValue(), 1);
}

// The class with Q_OBJECT stands in this source file and not in a header, so the generated moc
// code has to be included at the end, after the class is known.
QTEST_MAIN(TestTitleDialogs)
#include "test_title_dialogs.moc"
