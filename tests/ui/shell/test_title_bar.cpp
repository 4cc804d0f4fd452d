/*
 * Checks the title bar WidgetTitle_2 without a device: tests call its setters or click its
 * widgets, then read back texts, style sheets, geometry and the lines a TitleProbe has noted.
 * Tests that move, maximise, minimise or close a window put the bar in a Host; the others use a
 * bare bar on the stack. Program state is reset before each test, while the embedded image slot is
 * shared by all bars, so the test that fills it empties it again at the end.
 */
#include "support_title.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ShownSheet.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/shell/EmbeddedImage.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>
#include <cstring>

namespace
{

// The device text and logo rows expect these literal sheets; the other styled rows take theirs
// from styleSheetMap.
constexpr const char* kDeviceTextStyle = "Label{font-family:Microsoft YaHei;font-size:10px;color:#1A1A1A;}";
constexpr const char* kLogoStyle = "border-image:url(:res/img/K905_R460_PC/logo-ZQF402-775T.png)";

// Returns the texts in menu order with leading spaces and any mark kept, so a comparison covers
// order, count and exact spelling at once.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

// The window a frameless main window would be, holding the bar at (0, 0).
struct Host {
    // Declared first and held by value: it exists before the panel and bar are made as its
    // descendants, and its destructor deletes them.
    QWidget window;
    // nested: the bar lies inside a panel of the window, not on it.
    QWidget* panel = nullptr;
    // Owned by its parent widget. It must stay declared after panel, because members are built in
    // declaration order and its initialiser reads panel.
    WidgetTitle_2* bar;
    explicit Host(bool nested = false)
        : panel(nested ? new QWidget(&window) : nullptr)
        , bar(new WidgetTitle_2(nested ? panel : &window))
    {
        // The panel is as large as the window and sits at (0, 0), so the nested bar lies at the
        // same place on screen as an unnested one.
        if (panel)
            panel->resize(1200, 700);
        // Changing window flags hides a widget that is already showing, so they are set before
        // show().
        window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
        window.resize(1200, 700);
        window.move(100, 100);
        window.show();
        // A failed QVERIFY returns from this constructor, not from the test that made the Host:
        // the failure is recorded but the test body goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// Delivers one mouse event straight to the target. The button argument is the one whose state
// changes, NoButton for a move; held is what is down after the event, so a release passes NoButton
// there.
void sendMouse(
    QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint global)
{
    // The local position is worked out at the moment of sending. Once a drag has moved the window,
    // the same global point gives another local one, as it would with a real mouse.
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so the caller can compare positions
    // without running the event loop.
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareShellTests(); }
    // Qt Test calls this before each test function and again before each data row.
    void init() { resetProgramState(); }

    void construction_children_data();
    void construction_children();
    void construction_menus();
    void menusStyledWhenOpened_data();
    void menusStyledWhenOpened();
    void windowButtons();
    void doubleClickOnLabel_togglesMaximised();
    void drag_data();
    void drag();

    void setPriority_showsPlayingGroupQuietly();
    void sourcePick_heldUntilItsWriteIsAnswered_data();
    void sourcePick_heldUntilItsWriteIsAnswered();
    void setSourceIndexes_ignoresFirstArgument();
    void setInputsEnabled_turnsRouteOffOnce();
    void fillUsbList_keepsTheChosenDevice();
    void showTip_newerTipCancelsOlderTimer();
    void updateModuleInfo_textAndGains_data();
    void updateModuleInfo_textAndGains();
    void setCurrentMode_marksRecallEntry();
    void embeddedImage_emptyAndFilled();
    void connect_flagAndLookAtOnce();
};

void TestTitleBar::construction_children_data()
{
    // The position among the bar's child widgets, counted from 0. Adding a child in the middle
    // shifts the rows after it.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("style");

    // A key that is not in the map gives an empty string, which the row would then expect as the
    // style.
    auto key = [](const char* k) { return styleSheetMap.value(QString::fromLatin1(k)); };
    const QString combo = key("QComboBoxUniversal");
    // Bridge spans x 1036 to 1084 and options x 1015 to 1084 at the same height, so the two
    // overlap; bridge is the hidden one.
    QTest::newRow("bridge") << 0 << "PushButtonSystem"
                            << "桥接" << QRect(1036, 28, 49, 24) << true << key("WidgetTitleButton");
    QTest::newRow("save") << 1 << "PushButtonSystem"
                          << "保存" << QRect(1088, 28, 49, 24) << false << key("WidgetTitleButton");
    QTest::newRow("call") << 2 << "PushButtonSystem"
                          << "调用" << QRect(1141, 28, 49, 24) << false << key("WidgetTitleButton");
    QTest::newRow("options") << 3 << "PushButtonTitle"
                             << " 选项" << QRect(1015, 28, 70, 24) << false << key("WidgetTitleMenu");
    QTest::newRow("route") << 4 << "PushButtonSwitch"
                           << "路由设置" << QRect(950, 28, 62, 24) << false << key("WidgetTitleRoute_OFF");
    QTest::newRow("connect") << 5 << "PushButtonConnect"
                             << "未连接" << QRect(210, 25, 127, 26) << false << key("WidgetTitleDisconnect");
    QTest::newRow("usb") << 6 << "Combobox"
                         << "" << QRect(345, 25, 98, 26) << false << combo;
    QTest::newRow("logo") << 7 << "Label"
                          << "" << QRect(12, 15, 151, 29) << false << kLogoStyle;
    QTest::newRow("minimise") << 8 << "PushButtonTitle"
                              << "" << QRect(1098, 4, 27, 22) << false << key("WidgetTitleSmall");
    QTest::newRow("maximise") << 9 << "PushButtonTitle"
                              << "" << QRect(1131, 4, 27, 22) << false << key("WidgetTitleBig");
    QTest::newRow("close") << 10 << "PushButtonTitle"
                           << "" << QRect(1164, 4, 27, 22) << false << key("WidgetTitleClose");
    QTest::newRow("device text") << 11 << "Label"
                                 << "" << QRect(10, 30, 200, 29) << false << kDeviceTextStyle;
    QTest::newRow("image") << 12 << "Label"
                           << "" << QRect(452, 5, 300, 50) << false << "";
    QTest::newRow("low label") << 13 << "Label"
                               << "低优先级音源" << QRect(745, 32, 80, 17) << false
                               << key("WidgetTitleLabel");
    QTest::newRow("high label") << 14 << "Label"
                                << "高优先级音源" << QRect(512, 32, 80, 17) << false
                                << key("WidgetTitleLabel");
    // The texts of both source lists are those of their item 0, the selection a new bar starts
    // with.
    QTest::newRow("low combo") << 15 << "Combobox"
                               << " 高电平" << QRect(831, 30, 88, 22) << false << combo;
    QTest::newRow("high combo") << 16 << "Combobox"
                                << " 蓝牙" << QRect(598, 30, 88, 22) << false << combo;
    // A new bar looks as if the low group were playing: low lamp on, high lamp off, as setPriority
    // leaves them for group 1.
    QTest::newRow("low lamp") << 17 << "Label"
                              << "" << QRect(722, 32, 20, 20) << false << key("WidgetTitleLabel_ON");
    QTest::newRow("high lamp") << 18 << "Label"
                               << "" << QRect(489, 32, 20, 20) << false << key("WidgetTitleLabel_OFF");
    QTest::newRow("dsp switch") << 19 << "PushButtonSwitch"
                                << "" << QRect(925, 3, 70, 23) << true << key("PushButtonDSP_on");
    QTest::newRow("dsp label") << 20 << "Label"
                               << "DSP:" << QRect(895, 10, 40, 12) << true << key("LabelText");
    // The tip covers x 780 to 1094 and so lies across the DSP switch and label; all three start
    // hidden. Its first text is replaced by showTip.
    QTest::newRow("tip") << 21 << "Label"
                         << "DSP:" << QRect(780, 5, 315, 20) << true << key("styleLabelWarn");
}

void TestTitleBar::construction_children()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, hidden);
    QFETCH(QString, style);

    WidgetTitle_2 bar;
    QCOMPARE(bar.size(), QSize(1200, 55));
    QList<QWidget*> children;
    // children() lists objects in creation order, and raising or lowering a widget would change
    // that order. Children that are not widgets, such as timers, are skipped and take no index.
    for (QObject* child : bar.children())
        if (auto* w = qobject_cast<QWidget*>(child))
            children << w;
    QCOMPARE(children.size(), 22);
    QWidget* w = children[index];
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->geometry(), geometry);
    // The bar is not shown here, so isVisible() would be false for all its children. isHidden()
    // singles out those that would stay hidden once the bar is shown.
    QCOMPARE(w->isHidden(), hidden);
    QCOMPARE(shownSheet(w), style);
    // Text is read through the base class that has it: a button's caption, a label's text or the
    // selected item of a list. A child of another kind would pass with its text unchecked.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QCOMPARE(button->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), text);
    else if (auto* box = qobject_cast<QComboBox*>(w))
        QCOMPARE(box->currentText(), text);
}

// Whichever menu opens first, every menu has its look by the time it shows:
// its items are measured in the sheet's font, and a submenu is placed by its
// styled size.
void TestTitleBar::menusStyledWhenOpened_data()
{
    // An index into the menus list of the test below: 0 is options and 3 is recall. The save menu,
    // at 4, is not opened first in any row, but its sheet is checked in all of them.
    QTest::addColumn<int>("first");
    QTest::newRow("options") << 0;
    QTest::newRow("language") << 1;
    QTest::newRow("scenes") << 2;
    QTest::newRow("recall") << 3;
}

void TestTitleBar::menusStyledWhenOpened()
{
    QFETCH(int, first);
    WidgetTitle_2 bar;
    const QList<QMenu*> menus { bar.optionsMenuWidget(), bar.languageMenuWidget(), bar.sceneMenuWidget(),
        bar.recallMenuWidget(), bar.saveMenuWidget() };
    QMenu* opened = menus.at(first);
    // popup() returns at once, where exec() would block until the menu closes, so the checks run
    // while it is open.
    opened->popup(QPoint(100, 100));
    QVERIFY(opened->isVisible());
    // One menu has been opened, yet all five must carry the sheet by now: a submenu styled later
    // would already have been measured and placed with the wrong size.
    for (QMenu* menu : menus)
        QCOMPARE(menu->styleSheet(), styleSheetMap.value("WidgetTitleMenu"));
    QCOMPARE(opened->font().pixelSize(), 13);
    // The item must be at least as tall as a line of the menu's font, which fails if it was
    // measured before the sheet set that font.
    const QRect item = opened->actionGeometry(opened->actions().constFirst());
    QVERIFY(item.height() >= QFontMetrics(opened->font()).height());
    opened->hide();
}

void TestTitleBar::construction_menus()
{
    WidgetTitle_2 bar;
    QCOMPARE(menuTexts(bar.optionsMenuWidget()),
        QStringList({ "  语言", "  恢复出厂设置", "  噪声门阈值", "  查看固件版本号", "  查看软件版本号" }));
    QCOMPARE(bar.optionsButtonWidget()->menu(), bar.optionsMenuWidget());
    // action() takes the bar's own numbering, not the menu position: language is action 1 but the
    // first entry of the options menu.
    QCOMPARE(bar.action(1)->menu(), bar.languageMenuWidget());
    QCOMPARE(menuTexts(bar.languageMenuWidget()), QStringList({ "  English", "  中文" }));
    QCOMPARE(menuTexts(bar.sceneMenuWidget()), QStringList({ " 调用", " 保存", " 导入", " 导出" }));
    QCOMPARE(bar.sceneAction(1)->menu(), bar.recallMenuWidget());
    QCOMPARE(bar.sceneAction(2)->menu(), bar.saveMenuWidget());
    QCOMPARE(menuTexts(bar.recallMenuWidget()), QStringList({ "  1", "  2", "  3", "  4", "  5", "  6" }));
    QCOMPARE(menuTexts(bar.saveMenuWidget()), QStringList({ "  1", "  2", "  3", "  4", "  5", "  6" }));
    // A menu without a parent inherits no style sheet from the bar, so it needs its own, and it is
    // not counted among the bar's 22 child widgets.
    for (QMenu* menu : { bar.optionsMenuWidget(), bar.languageMenuWidget(), bar.sceneMenuWidget(),
             bar.recallMenuWidget(), bar.saveMenuWidget() })
        QVERIFY(!menu->parent());

    // The upgrade and karaoke entries and the scene menu are reachable from
    // no menu and no button.
    for (QAction* hiddenEntry : { bar.action(5), bar.action(0) }) {
        QVERIFY(hiddenEntry);
        // associatedWidgets() names the menus and other widgets an action was added to, so an
        // empty list shows that it is in none.
        QVERIFY(hiddenEntry->associatedWidgets().isEmpty());
    }
    QCOMPARE(bar.action(5)->text(), QStringLiteral("  固件升级"));
    QCOMPARE(bar.action(0)->text(), QStringLiteral("  Rud"));
    // A menu can hang from an action or from a button, so both places are searched for the scene
    // menu.
    for (QAction* entry : bar.optionsMenuWidget()->actions())
        QVERIFY(entry->menu() != bar.sceneMenuWidget());
    for (QAbstractButton* button : bar.findChildren<QPushButton*>())
        QVERIFY(static_cast<QPushButton*>(button)->menu() != bar.sceneMenuWidget());
}

void TestTitleBar::windowButtons()
{
    Host host;
    // The same button maximises and restores, so it is clicked twice and the state is checked
    // after each click.
    QTest::mouseClick(host.bar->maximizeButtonWidget(), Qt::LeftButton);
    QVERIFY(host.window.isMaximized());
    QTest::mouseClick(host.bar->maximizeButtonWidget(), Qt::LeftButton);
    QVERIFY(!host.window.isMaximized());
    QTest::mouseClick(host.bar->minimizeButtonWidget(), Qt::LeftButton);
    QVERIFY(host.window.isMinimized());
    // Brings the window back from minimised before the close button is clicked.
    host.window.showNormal();
    // Closing comes last and may only hide the window: Host holds it by value, so deletion on
    // close would destroy it a second time.
    QTest::mouseClick(host.bar->closeButtonWidget(), Qt::LeftButton);
    QVERIFY(!host.window.isVisible());
}

void TestTitleBar::doubleClickOnLabel_togglesMaximised()
{
    Host host;
    Label* label = host.bar->lowSourceLabelWidget();
    // The double click lands on a child label, not on the bar's bare surface, so the test fails if
    // the label swallows it.
    QTest::mouseDClick(label, Qt::LeftButton);
    QVERIFY(host.window.isMaximized());
    QTest::mouseDClick(label, Qt::LeftButton);
    QVERIFY(!host.window.isMaximized());
}

// Offscreen, the platform refuses to move the window itself (as an X server
// without a window manager does), so the bar moves it.
void TestTitleBar::drag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("firstMove");
    QTest::addColumn<QPoint>("secondMove");
    // The window's total displacement after both moves, not that of the last one.
    QTest::addColumn<QPoint>("expectedShift");
    QTest::addColumn<bool>("nested");
    // Both moves count in full: 30 + 7 = 37 across and 20 + 1 = 21 down.
    QTest::newRow("left moves by the delta")
        << int(Qt::LeftButton) << QPoint(30, 20) << QPoint(7, 1) << QPoint(37, 21) << false;
    QTest::newRow("a bar inside a panel moves the window")
        << int(Qt::LeftButton) << QPoint(30, 20) << QPoint(7, 1) << QPoint(37, 21) << true;
    QTest::newRow("right does nothing")
        << int(Qt::RightButton) << QPoint(30, 20) << QPoint(7, 1) << QPoint(0, 0) << false;
    // The pointer gets to (2, 1) and then (3, -1) from the press, too little to start a drag, so
    // the window stays where it was.
    QTest::newRow("a tremble is no drag")
        << int(Qt::LeftButton) << QPoint(2, 1) << QPoint(1, -2) << QPoint(0, 0) << false;
    // The first 3 pixels do not start the drag. The second move brings the pointer to (23, 4) from
    // the press, and the window takes the whole distance, not just the last 20.
    QTest::newRow("past the drag distance it catches up")
        << int(Qt::LeftButton) << QPoint(3, 0) << QPoint(20, 4) << QPoint(23, 4) << false;
}

void TestTitleBar::drag()
{
    QFETCH(int, button);
    QFETCH(QPoint, firstMove);
    QFETCH(QPoint, secondMove);
    QFETCH(QPoint, expectedShift);
    QFETCH(bool, nested);
    Host host(nested);
    Label* label = host.bar->highSourceLabelWidget();
    const auto b = Qt::MouseButton(button);
    const QPoint start = host.window.pos();
    // The pointer is tracked in screen coordinates. Mapping the label's (5, 5) again after the
    // first move would add the window's own shift to the pointer.
    QPoint global = label->mapToGlobal(QPoint(5, 5));
    sendMouse(label, QEvent::MouseButtonPress, b, b, global);
    // Two moves: each is measured from the previous one.
    global += firstMove;
    sendMouse(label, QEvent::MouseMove, Qt::NoButton, b, global);
    global += secondMove;
    sendMouse(label, QEvent::MouseMove, Qt::NoButton, b, global);
    sendMouse(label, QEvent::MouseButtonRelease, b, Qt::NoButton, global);
    QCOMPARE(host.window.pos() - start, expectedShift);
    // Released: a further move changes nothing.
    sendMouse(label, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, global + QPoint(50, 50));
    QCOMPARE(host.window.pos() - start, expectedShift);
    // Moving the bar's direct parent instead of its window would shift the panel inside the
    // window, which this catches.
    if (host.panel)
        QCOMPARE(host.panel->pos(), QPoint(0, 0));
}

void TestTitleBar::setPriority_showsPlayingGroupQuietly()
{
    WidgetTitle_2 bar;
    TitleProbe probe(&bar);
    // Byte 1 is the playing group, 1 for low and 2 for high, and byte 2 is the item in that
    // group's list. Here the low list goes to item 3 and the low lamp lights.
    bar.setPriority({ 0, 1, 3, 0, 0, 0, 0 });
    QCOMPARE(bar.lowLampWidget()->styleSheet(), styleSheetMap.value("WidgetTitleLabel_ON"));
    QCOMPARE(bar.highLampWidget()->styleSheet(), styleSheetMap.value("WidgetTitleLabel_OFF"));
    QCOMPARE(bar.lowSourceComboWidget()->currentText(), QStringLiteral(" USB声卡"));
    QCOMPARE(bar.sourceGroup(), 1);

    bar.setPriority({ 0, 2, 1, 0, 0, 0, 0 });
    QCOMPARE(bar.lowLampWidget()->styleSheet(), styleSheetMap.value("WidgetTitleLabel_OFF"));
    QCOMPARE(bar.highLampWidget()->styleSheet(), styleSheetMap.value("WidgetTitleLabel_ON"));
    QCOMPARE(bar.highSourceComboWidget()->currentText(), QStringLiteral(" U盘"));
    // The high group plays now and byte 2 applies to its list alone, so the low list keeps item 3
    // from the call before.
    QCOMPARE(bar.lowSourceComboWidget()->currentIndex(), 3);
    QCOMPARE(bar.sourceGroup(), 2);
    // A state shown from the device must not go out again as if the user had picked it, so the
    // probe has noted nothing.
    QVERIFY(probe.lines.isEmpty());
}

void TestTitleBar::sourcePick_heldUntilItsWriteIsAnswered_data()
{
    // 1 is the picked item, so the device took the write; 0 is the item that played before, so it
    // refused.
    QTest::addColumn<int>("playsAfter"); // what the device plays once it has answered
    QTest::newRow("taken") << 1;
    QTest::newRow("refused") << 0;
}

// Until the device answers the pick's write, a status reply may answer a read
// that left before it: one can wait for the window when the pick is made and
// another be under way. None of them moves the list back.
void TestTitleBar::sourcePick_heldUntilItsWriteIsAnswered()
{
    QFETCH(int, playsAfter);
    WidgetTitle_2 bar;
    TitleProbe probe(&bar);
    Combobox* high = bar.highSourceComboWidget();
    bar.setPriority({ 0, 2, 0, 0, 0, 0, 0 });
    high->setCurrentIndex(1); // the user's pick
    // The pick is announced once. Taking that line also empties the probe, so the last check sees
    // just what the replies caused.
    QCOMPARE(probe.take().size(), 1);

    // Two replies in a row still name item 0. A hold that ended after one reply would let the
    // second move the list back.
    bar.setPriority({ 0, 2, 0, 0, 0, 0, 0 });
    bar.setPriority({ 0, 2, 0, 0, 0, 0, 0 });
    QCOMPARE(high->currentIndex(), 1);
    // The second argument is 0 here and the pick was 1, so this answer does not match and the hold
    // stays.
    bar.setSourcePickAnswered(1, 0); // an earlier write's answer leaves it held
    bar.setPriority({ 0, 2, 0, 0, 0, 0, 0 });
    QCOMPARE(high->currentIndex(), 1);

    // This answer names the picked item and ends the hold. From here on the next reply decides
    // what is shown, so a refused pick falls back to 0.
    bar.setSourcePickAnswered(1, 1);
    bar.setPriority({ 0, 2, std::uint8_t(playsAfter), 0, 0, 0, 0 });
    QCOMPARE(high->currentIndex(), playsAfter);
    QVERIFY(probe.lines.isEmpty());
}

void TestTitleBar::setSourceIndexes_ignoresFirstArgument()
{
    WidgetTitle_2 bar;
    TitleProbe probe(&bar);
    // The second argument selects in the high list and the third in the low one; the 5 appears in
    // neither.
    bar.setSourceIndexes(5, 1, 0);
    QCOMPARE(bar.highSourceComboWidget()->currentText(), QStringLiteral(" U盘"));
    QCOMPARE(bar.lowSourceComboWidget()->currentText(), QStringLiteral(" 高电平"));
    // Item 9 is past the end of the low list. The selection is cleared to -1 rather than clamped
    // to the last item.
    bar.setSourceIndexes(0, 0, 9);
    QCOMPARE(bar.lowSourceComboWidget()->currentIndex(), -1);
    QVERIFY(probe.lines.isEmpty());
}

void TestTitleBar::setInputsEnabled_turnsRouteOffOnce()
{
    WidgetTitle_2 bar;
    bar.show();
    TitleProbe probe(&bar);
    QTest::mouseClick(bar.routeSwitchWidget(), Qt::LeftButton);
    // The click turns the switch on and take() clears the noted line, so the next take() holds
    // just what disabling causes.
    QCOMPARE(probe.take(), QStringList({ "route 1" }));

    bar.setInputsEnabled(false);
    // Disabling the inputs while the route is on also turns it off, and reports that like a click
    // would.
    QCOMPARE(probe.take(), QStringList({ "route 0" }));
    QVERIFY(!bar.routeSwitchWidget()->isOn());
    QVERIFY(!bar.routeSwitchWidget()->isEnabled());
    QVERIFY(!bar.lowSourceComboWidget()->isEnabled());

    // The switch is already off, so disabling again has nothing to report, and enabling does not
    // announce a route either.
    bar.setInputsEnabled(false);
    bar.setInputsEnabled(true);
    QVERIFY(probe.lines.isEmpty());
    QVERIFY(bar.routeSwitchWidget()->isEnabled());
    QVERIFY(bar.lowSourceComboWidget()->isEnabled());
}

void TestTitleBar::fillUsbList_keepsTheChosenDevice()
{
    WidgetTitle_2 bar;
    Combobox* usb = bar.usbComboWidget();
    auto items = [usb] {
        QStringList texts;
        for (int i = 0; i < usb->count(); ++i)
            texts << usb->itemText(i);
        return texts;
    };
    // Filling an empty list selects the first device, and the choice is stored in UIGlobalConfig.
    // The list and that stored index must agree after each fill.
    bar.fillUsbList(2);
    QCOMPARE(items(), QStringList({ "USB1", "USB2" }));
    QCOMPARE(usb->currentIndex(), 0);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);
    // Refilling clears and rebuilds nothing the user can notice: with the same count the selection
    // is kept.
    bar.fillUsbList(2);
    QCOMPARE(usb->currentIndex(), 0);

    // The user picks the second device; another device arriving keeps it.
    usb->setCurrentIndex(1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
    bar.fillUsbList(3);
    QCOMPARE(items(), QStringList({ "USB1", "USB2", "USB3" }));
    QCOMPARE(usb->currentIndex(), 1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);

    // Its slot gone: back to the first.
    bar.fillUsbList(1);
    // With one device left only item 0 exists, so the chosen item 1 cannot be kept.
    QCOMPARE(usb->currentIndex(), 0);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);
    // No devices means no selection, -1 in both the list and the configuration, and a negative
    // count below is treated as none.
    bar.fillUsbList(0);
    QCOMPARE(usb->count(), 0);
    QCOMPARE(usb->currentIndex(), -1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), -1);
    bar.fillUsbList(-3);
    QCOMPARE(usb->count(), 0);
}

void TestTitleBar::showTip_newerTipCancelsOlderTimer()
{
    WidgetTitle_2 bar;
    bar.show();
    Label* tip = bar.tipLabelWidget();
    // The first argument is the time in milliseconds until the tip hides itself.
    bar.showTip(100, "t");
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QStringLiteral("t"));
    // A time of 0 starts no timer, so this tip stays. It must also stop the timer of the first
    // tip, which would otherwise hide the new text.
    bar.showTip(0, "u");
    QVERIFY(!bar.tipTimerActive());
    // A stopped timer leaves no event to wait on: wait past the moment the
    // older tip would have ended.
    QTest::qWait(250);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QStringLiteral("u"));

    bar.showTip(100, "v");
    QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 2000);
}

void TestTitleBar::updateModuleInfo_textAndGains_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    QTest::newRow("utf8 text") << QByteArray("DSP-460 V1.2") << 12 << 94 + 12 << "DSP-460 V1.2";
    // Three text bytes follow the header, but the count of 0 decides: nothing is shown.
    QTest::newRow("zero length") << QByteArray("ABC") << 0 << 94 + 3 << "";
    // The size 5 is passed because a QByteArray built from the literal alone would stop at the
    // zero after AB.
    QTest::newRow("zero ends it early") << QByteArray("AB\0CD", 5) << 5 << 94 + 5 << "AB";
    // The byte 0xFF cannot occur in UTF-8, so the expected text is whatever fromUtf8 puts in its
    // place.
    QTest::newRow("not UTF-8") << QByteArray("A\xff") << 2 << 94 + 2 << QString::fromUtf8("A\xff");
}

void TestTitleBar::updateModuleInfo_textAndGains()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, length);
    QFETCH(QString, shown);
    // The header takes 94 bytes: four floats from offset 14 to 29, the text length at 93, and the
    // text itself from 94 on.
    QByteArray block(94, '\0');
    const float gains[4] = { -3.5f, -6.0f, -9.25f, -70.0f };
    // GCC 12 takes a detached QByteArray's buffer for the shared empty one and sees no room.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    // Offset 14 is not a multiple of 4, so the floats are copied as bytes rather than written
    // through a float pointer.
    std::memcpy(block.data() + 14, gains, sizeof(gains));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    block[93] = char(count);
    block.append(text);
    block.resize(length);

    WidgetTitle_2 bar;
    // An old text is set first, so the zero length row proves that the label is cleared and not
    // merely left empty.
    bar.deviceTextLabelWidget()->setText("old");
    bar.updateModuleInfo(reinterpret_cast<const unsigned char*>(block.constData()));
    QCOMPARE(bar.deviceTextValue(), shown);
    QCOMPARE(bar.deviceTextLabelWidget()->text(), shown);
    // The gains are read in block order: offset 14 is high level, 18 bluetooth, 22 the USB card
    // and 26 the noise threshold.
    QCOMPARE(bar.highLevelGainValue(), -3.5f);
    QCOMPARE(bar.bluetoothGainValue(), -6.0f);
    QCOMPARE(bar.usbCardGainValue(), -9.25f);
    QCOMPARE(bar.noiseThresholdValue(), -70.0f);
}

void TestTitleBar::setCurrentMode_marksRecallEntry()
{
    WidgetTitle_2 bar;
    bar.setCurrentMode(3);
    QCOMPARE(bar.currentModeSlot(), 3);
    // Slots count from 1, so 3 marks the third recall entry. The save menu lists the same numbers
    // but gets no mark.
    QCOMPARE(menuTexts(bar.recallMenuWidget()), QStringList({ "  1", "  2", "  3 √", "  4", "  5", "  6" }));
    QCOMPARE(menuTexts(bar.saveMenuWidget()), QStringList({ "  1", "  2", "  3", "  4", "  5", "  6" }));
    // Slot 7 has no entry in the six-item menu: it is stored all the same, and the mark on 3 goes
    // away.
    bar.setCurrentMode(7);
    QCOMPARE(bar.currentModeSlot(), 7);
    QCOMPARE(menuTexts(bar.recallMenuWidget()), QStringList({ "  1", "  2", "  3", "  4", "  5", "  6" }));
}

void TestTitleBar::embeddedImage_emptyAndFilled()
{
    EmbeddedImageSlot& slot = titleImageSlot();
    // Exactly six bytes are taken, so the comparison does not rely on a zero after the marker.
    QCOMPARE(QByteArray(slot.begin, 6), QByteArray("IMGBEG"));
    QCOMPARE(QByteArray(slot.end, 6), QByteArray("IMGEND"));
    {
        WidgetTitle_2 bar;
        bar.show();
        // With the slot still empty there is no picture to decode, and the label must stay out of
        // sight.
        bar.showEmbeddedImage();
        QVERIFY(!bar.imageLabelWidget()->isVisible());
    }

    // 30 by 5 has the same proportions as the 300 by 50 label, so the picture fills it when
    // enlarged ten times.
    QImage image(30, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    std::memcpy(slot.room, png.constData(), size_t(png.size()));
    const auto n = std::uint32_t(png.size());
    // The length is stored low byte first whatever the host's byte order: 300, or 0x12C, would
    // become 2C 01 00 00.
    const std::uint8_t count[4]
        = { std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24) };
    std::memcpy(slot.count, count, 4);
    {
        WidgetTitle_2 bar;
        bar.show();
        bar.showEmbeddedImage();
        Label* label = bar.imageLabelWidget();
        QVERIFY(label->isVisible());
        QVERIFY(label->autoFillBackground());
        // The picture is drawn as the label's background brush, not as its pixmap, so it is read
        // from the palette.
        const QPixmap shown = label->palette().brush(QPalette::Active, label->backgroundRole()).texture();
        // In the screen's pixels, so that a screen at 2x gets no picture
        // scaled up once more.
        const qreal dpr = label->devicePixelRatioF();
        // At a ratio of 2 the pixmap must have 600 by 100 pixels and carry that ratio itself.
        QCOMPARE(shown.size(), QSize(300, 50) * dpr);
        QCOMPARE(shown.devicePixelRatioF(), dpr);
        QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    }

    // A count past the room is no image, whatever follows the slot.
    const std::uint8_t tooMany[4] = { 0xFF, 0xFF, 0, 0 };
    std::memcpy(slot.count, tooMany, 4);
    QVERIFY(decodeEmbeddedImage(slot).isNull());
    // The slot outlives this test, so count and room are zeroed to leave it empty for the tests
    // that run afterwards.
    std::memset(slot.count, 0, 4);
    std::memset(slot.room, 0, sizeof(slot.room));
}

void TestTitleBar::connect_flagAndLookAtOnce()
{
    WidgetTitle_2 bar;
    bar.setConnected(true);
    QVERIFY(bar.isConnected());
    // The caption has to change inside setConnected: no event loop runs between the call and this
    // check.
    QCOMPARE(bar.connectButtonWidget()->text(), QStringLiteral("已连接"));
    bar.setConnected(false);
    QVERIFY(!bar.isConnected());
    QCOMPARE(bar.connectButtonWidget()->text(), QStringLiteral("未连接"));
    // This locks the connect button alone, unlike setInputsEnabled, which governs the route switch
    // and the source lists; the save button stays usable.
    bar.setConnectEnabled(false);
    QVERIFY(!bar.connectButtonWidget()->isEnabled());
    QVERIFY(bar.saveButtonWidget()->isEnabled());
}

// The test class is declared in a .cpp file, so its moc output has to be included after the class
// for its slots to be found and linked.
QTEST_MAIN(TestTitleBar)
#include "test_title_bar.moc"
