// The routing grid and page on their own: cells to row writes, the quiet
// setters, the source mode and the reset box.
#include "device/AttributeTable.h"
#include "device/SystemData.h"
#include "tests/support/EventCount.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "tests/support/TextFit.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteInputItem.h"
#include "ui/input/WidgetRouteSetting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

namespace
{

// Row byte and page x of each cell, in the order the grid creates them.
constexpr int kExpectedByte[20] = { 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 16, 17, 18, 19, 20, 21, 24, 25 };
// Hi and Low cells alternate in the list but stand in two blocks: the first, third and so on from
// x 10, the second, fourth and so on from 340, both 55 apart. From the thirteenth cell on the x
// simply runs on, from 670 to 1055.
constexpr int kExpectedX[20]
    = { 10, 340, 65, 395, 120, 450, 175, 505, 230, 560, 285, 615, 670, 725, 780, 835, 890, 945, 1000, 1055 };
constexpr int kCellLessBytes[8] = { 6, 7, 14, 15, 22, 23, 26, 27 };

// A row whose every byte differs: cells routed with level 10 + i, the
// cell-less bytes values of their own.
QByteArray seededRow()
{
    QByteArray row(kRouteRowBytes, '\0');
    // Runs from 0x8A (level 10) in the first cell to 0x9D (level 29) in the last.
    for (int i = 0; i < 20; ++i)
        row[kExpectedByte[i]] = char(0x80 | (10 + i));
    // Runs from 0x31 to 0x62 in steps of 7. Bit 7 stays clear, so no such byte can equal a cell's,
    // and a swapped or lost byte shows in a comparison.
    for (int i = 0; i < 8; ++i)
        row[kCellLessBytes[i]] = char(0x31 + 7 * i);
    return row;
}

const unsigned char* bytes(const QByteArray& row)
{
    // The pointer is into the array's own buffer: it holds only while `row` lives and is not
    // changed.
    return reinterpret_cast<const unsigned char*>(row.constData());
}

void typeInto(LineEditNum* edit, const QString& input)
{
    // "Up" names a key and is not typed. No selection and no Return here, so the step alone must
    // store the value.
    if (input == QLatin1String("Up")) {
        QTest::keyClick(edit, Qt::Key_Up);
        return;
    }
    edit->selectAll();
    QTest::keyClicks(edit, input);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Types and presses Enter as a user does: into whatever has the keyboard
// focus of the active window.
void typeAtFocus(const QString& input)
{
    // With a null target Qt Test looks up the receiver for each call: the focus widget, or the
    // active window if nothing has the focus. The keys thus go where a user's would, not to a
    // chosen edit.
    QWidget* const focus = nullptr;
    QTest::keyClicks(focus, input);
    QTest::keyClick(focus, Qt::Key_Return);
}

} // namespace

// A quiet setter changes the shown cells and routingTable but sends nothing, while an edit changes
// both and sends the row. Many checks therefore pair the table or the text with the recorder's
// count.
class TestRouteGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cellEditSendsRow_data();
    void cellEditSendsRow();
    void everyCellEditsItsByte();
    void quietDisplay();
    void cellsAndBackgroundAtFirstShow();
    void cellsMadeAFewRowsAtATime();
    void channelsOutsideRangeIgnored();
    void sourceMode_data();
    void sourceMode();
    void sameIndexTwiceKeepsFocusReappliesEnabling();
    void unroutedEditStaysDisabled();
    void switchFollowsRoutedBit_data();
    void switchFollowsRoutedBit();
    void clickOnGreyCellTakesNoKeys_data();
    void clickOnGreyCellTakesNoKeys();
    void unroutingTheFocusedCellLeavesNothingEditing();
    void resetBox_data();
    void resetBox();
    void englishTextsFit();
    void pictureOpaqueToItsEdge();
    void pagePaintsNothingUnderIt();
};

void TestRouteGrid::initTestCase()
{
    loadStyleSheets();
}

void TestRouteGrid::init()
{
    // routingTable and the focus lists are shared by all grids of the process, so rows left by one
    // test would show in the next.
    resetProgramState();
}

// The attribute follows from the channel as 45 + 40 * (channel - 1): 125 for channel 3, 485 for
// channel 12. `cell` counts in creation order, so cell 3 is byte 9.
void TestRouteGrid::cellEditSendsRow_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("stored"); // -1: no row handed over yet
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("attr");

    // 0x80 | 55 is 0xB7. That it equals the command byte checked below is chance.
    QTest::newRow("CH3 Low-2 typed 55") << 3 << 3 << 0x94 << "55" << 0xB7 << 1 << 125;
    QTest::newRow("55.6 stores 56") << 1 << 0 << 0x8A << "55.6" << 0xB8 << 1 << 45;
    // 100 is 0x64, so the clamped level is stored as 0xE4. Without the clamp 150 would not fit in
    // seven bits and would run into the routed bit.
    QTest::newRow("150 clamps to 100") << 7 << 10 << 0x80 << "150" << 0xE4 << 1 << 285;
    QTest::newRow("Up steps one") << 12 << 19 << 0x94 << "Up" << 0x95 << 1 << 485;
    // Level 0 is not the same as un-routed: 0x80 keeps the routed bit, and the row is sent.
    QTest::newRow("typed with the unit-less text 0") << 5 << 12 << 0xA0 << "0" << 0x80 << 1 << 205;
    QTest::newRow("not a number") << 3 << 3 << 0x94 << "abc" << 0x94 << 0 << 125;
    QTest::newRow("bit 7 clear") << 3 << 3 << 0x14 << "55" << 0x14 << 0 << 125;
    // Before a row arrives the cell holds kRouteCellStart and its edit is disabled, so the text
    // must not create a row out of nothing.
    QTest::newRow("no row yet") << 3 << 3 << -1 << "55" << int(kRouteCellStart) << 0 << 125;
}

void TestRouteGrid::cellEditSendsRow()
{
    QFETCH(int, channel);
    QFETCH(int, cell);
    QFETCH(int, stored);
    QFETCH(QString, input);
    QFETCH(int, byte);
    QFETCH(int, requests);
    QFETCH(int, attr);

    WidgetRouteInput grid(nullptr);
    RequestRecorder rec;
    rec.watch(&grid);
    QByteArray row = seededRow();
    if (stored >= 0) {
        row[kExpectedByte[cell]] = char(stored);
        grid.setChannelRoute(channel, bytes(row));
    } else {
        row = QByteArray(kRouteRowBytes, char(kRouteCellStart));
    }

    // The grid is never shown here, so asking for a row is what makes its cells. They start from
    // the row handed over before.
    WidgetRouteInputItem* item = grid.rowCells(channel - 1).at(cell);
    typeInto(item->lineEdit(), input);

    QCOMPARE(int(routingTable[channel - 1][kExpectedByte[cell]]), byte);
    QCOMPARE(rec.count(), requests);
    if (requests == 0)
        return;
    row[kExpectedByte[cell]] = char(byte);
    const RequestRecorder::Request& sent = rec.requests().first();
    QCOMPARE(sent.kind, int(VALUE_KIND_ROUTING_ROW));
    QCOMPARE(sent.attrId, attr);
    QCOMPARE(sent.command, 0xB7);
    // The whole row goes out for one edited byte, cell-less bytes included. Compared as hex so
    // that a failure is readable.
    QCOMPARE(sent.payload.toHex(' '), row.toHex(' '));
}

void TestRouteGrid::everyCellEditsItsByte()
{
    WidgetRouteSetting page(nullptr);
    WidgetRouteInput* grid = page.routeInput();
    RequestRecorder rec;
    rec.watch(&page);
    const QByteArray row = seededRow();
    grid->setChannelRoute(4, bytes(row));
    const QList<WidgetRouteInputItem*> cells = grid->rowCells(3);
    QCOMPARE(cells.size(), 20);
    for (int i = 0; i < 20; ++i) {
        WidgetRouteInputItem* cell = cells.at(i);
        // Cells sit 55 pixels apart and rows 28, so a 54 by 27 cell leaves one pixel between
        // neighbours. Channel 4 is row 3: y is 57 + 84 = 141.
        QCOMPARE(cell->mapTo(&page, QPoint(0, 0)), QPoint(kExpectedX[i], 57 + 28 * 3));
        QCOMPARE(cell->size(), QSize(54, 27));
        typeInto(cell->lineEdit(), QStringLiteral("90"));
        QCOMPARE(rec.count(), i + 1);
        const QByteArray sent = rec.requests().last().payload;
        QVERIFY2(rec.requests().last().attrId == 165, qPrintable(QString::number(i)));
        // Only this cell's byte moved, from its level to 90, routed bit kept.
        QByteArray expected = row;
        // The edits add up, as each request carries the row as it now stands: after the third cell
        // bytes 0, 8 and 1 hold 0xDA and the rest their seeded values.
        for (int j = 0; j <= i; ++j)
            expected[kExpectedByte[j]] = char(0x80 | 90);
        QVERIFY2(
            sent == expected, qPrintable(QStringLiteral("cell %1: %2").arg(i).arg(QString(sent.toHex(' ')))));
    }
}

void TestRouteGrid::quietDisplay()
{
    WidgetRouteInput grid(nullptr);
    RequestRecorder rec;
    rec.watch(&grid);
    // Before any row: level 100, nothing editable.
    for (WidgetRouteInputItem* cell : grid.rowCells(1)) {
        QCOMPARE(cell->lineEdit()->text(), QStringLiteral("100"));
        QVERIFY(!cell->lineEdit()->isEnabled());
    }
    QByteArray row = seededRow();
    row[kExpectedByte[4]] = char(0x21); // Hi-3: level 33, not routed
    row[kExpectedByte[17]] = char(0x00); // OPT-R: level 0, not routed
    grid.setChannelRoute(2, bytes(row));
    const QList<WidgetRouteInputItem*> cells = grid.rowCells(1);
    for (int i = 0; i < 20; ++i) {
        const int byte = std::uint8_t(row.at(kExpectedByte[i]));
        QCOMPARE(cells.at(i)->lineEdit()->text(), QString::number(byte & 0x7F));
        QCOMPARE(cells.at(i)->lineEdit()->isEnabled(), (byte & 0x80) != 0);
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(routingTable[1]), kRouteRowBytes), row);
    QCOMPARE(rec.count(), 0);
    // Other rows are untouched.
    QCOMPARE(grid.rowCells(0).first()->lineEdit()->text(), QStringLiteral("100"));
}

// The page is built bare: its background and cells come at its first show,
// the cells showing the rows that arrived before and the focus lists filled.
void TestRouteGrid::cellsAndBackgroundAtFirstShow()
{
    WidgetRouteSetting page(nullptr);
    WidgetRouteInput* grid = page.routeInput();
    RequestRecorder rec;
    rec.watch(&page);
    const QByteArray row = seededRow();
    // The row comes before any cell exists, so it has to be kept until show() makes them.
    grid->setChannelRoute(2, bytes(row));
    QVERIFY(!grid->cellsBuilt());
    QVERIFY(page.styleSheet().isEmpty());

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(grid->cellsBuilt());
    QCOMPARE(page.styleSheet(), styleSheetMap[QStringLiteral("WidgetRouteMain")]);
    const QList<WidgetRouteInputItem*> cells = grid->rowCells(1);
    for (int i = 0; i < 20; ++i) {
        QVERIFY(cells.at(i)->isVisible());
        QCOMPARE(cells.at(i)->lineEdit()->text(), QString::number(10 + i));
    }
    UIGlobalConfig* focus = UIGlobalConfig::instance();
    // Each row adds its six Hi cells and its eight digital ones: 12 * 14 = 168. The digital list
    // has the eight alone: 12 * 8 = 96.
    QCOMPARE(focus->focusList(ROUTE_FOCUS_HIGH).size(), 168);
    QCOMPARE(focus->focusList(ROUTE_FOCUS_DIGITAL).size(), 96);
    QCOMPARE(focus->mainList(), focus->focusList(ROUTE_FOCUS_HIGH));
    QCOMPARE(rec.count(), 0);
}

// Made a few rows a piece between events: a row the device sends before its
// cells exist shows when they are made, and the lists are whole only once
// every row is, in the order a single build gives them.
void TestRouteGrid::cellsMadeAFewRowsAtATime()
{
    // A grid built in one go gives the length to expect. Only the number is kept, because the
    // lists hold this grid's own edits, and the reset then empties them for the second grid.
    WidgetRouteInput whole(nullptr);
    whole.ensureCells();
    const int wholeHigh = UIGlobalConfig::instance()->focusList(ROUTE_FOCUS_HIGH).size();
    resetProgramState();

    WidgetRouteInput grid(nullptr);
    RequestRecorder rec;
    rec.watch(&grid);
    grid.ensureCellRows(3);
    QVERIFY(!grid.cellsBuilt());
    QCOMPARE(grid.findChildren<WidgetRouteInputItem*>().size(), 3 * 20);
    QVERIFY(UIGlobalConfig::instance()->focusList(ROUTE_FOCUS_HIGH).isEmpty());
    const QByteArray row = seededRow();
    // Channel 11 is row 10, beyond the three rows made so far.
    grid.setChannelRoute(11, bytes(row));
    grid.ensureCellRows(kRouteRows);
    QVERIFY(grid.cellsBuilt());
    const QList<WidgetRouteInputItem*> cells = grid.rowCells(10);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(cells.at(i)->lineEdit()->text(), QString::number(10 + i));
    // The lists hold pointers, so this compares the order too. A list handed out after the first
    // three rows would have ended at the third.
    QCOMPARE(UIGlobalConfig::instance()->focusList(ROUTE_FOCUS_HIGH), grid.focusHigh());
    QCOMPARE(grid.focusHigh().size(), wholeHigh);
    QCOMPARE(grid.focusHigh().first(), grid.rowCells(0).first()->lineEdit());
    QCOMPARE(grid.focusHigh().last(), grid.rowCells(11).last()->lineEdit());
    QCOMPARE(rec.count(), 0);
}

void TestRouteGrid::channelsOutsideRangeIgnored()
{
    WidgetRouteInput grid(nullptr);
    unsigned char before[kRouteRows][kRouteRowBytes];
    std::memcpy(before, routingTable, sizeof before);
    const QByteArray row = seededRow();
    // 0 and 13 are the values next to the valid range 1 to 12; as an index they would be rows -1
    // and 12, outside the table.
    grid.setChannelRoute(0, bytes(row));
    grid.setChannelRoute(13, bytes(row));
    grid.setChannelRoute(-1, bytes(row));
    grid.setChannelRoute(5, nullptr);
    QCOMPARE(std::memcmp(before, routingTable, sizeof before), 0);
    for (int r = 0; r < kRouteRows; ++r)
        QVERIFY(!grid.rowCells(r).first()->lineEdit()->isEnabled());
}

void TestRouteGrid::sourceMode_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("analogueEnabled");
    QTest::addColumn<bool>("cellsFirst"); // else the cells are made after the modes arrived

    // Groups 0 and 3 leave the mode at 0, whatever index comes.
    QTest::newRow("group 0 changes nothing") << 0 << QList<int> { 3 } << 0 << true << true;
    QTest::newRow("group 3 changes nothing") << 3 << QList<int> { 1, 3 } << 0 << true << true;
    QTest::newRow("group 1, USB card") << 1 << QList<int> { 3 } << 2 << false << true;
    // The second index must undo the first: the analogue cells go grey and are enabled again.
    QTest::newRow("group 1, USB card then low level") << 1 << QList<int> { 3, 1 } << 1 << true << true;
    QTest::newRow("group 2, optical") << 2 << QList<int> { 2 } << 2 << false << true;
    QTest::newRow("group 2, low then high level") << 2 << QList<int> { 1, 0 } << 0 << true << true;
    // An index beyond the known ones counts as digital; it is not ignored, or the mode would still
    // be 0.
    QTest::newRow("group 2, out of range index") << 2 << QList<int> { 7 } << 2 << false << true;
    QTest::newRow("group 1, USB card, cells made after") << 1 << QList<int> { 3 } << 2 << false << false;
    QTest::newRow("group 2, low then high level, cells made after")
        << 2 << QList<int> { 1, 0 } << 0 << true << false;
}

void TestRouteGrid::sourceMode()
{
    QFETCH(int, group);
    QFETCH(QList<int>, indexes);
    QFETCH(int, mode);
    QFETCH(bool, analogueEnabled);
    QFETCH(bool, cellsFirst);

    WidgetRouteSetting page(nullptr);
    WidgetRouteInput* grid = page.routeInput();
    RequestRecorder rec;
    rec.watch(&page);
    if (cellsFirst)
        grid->ensureCells();
    // The group must be set first, as setSourceMode() reads its index by the active group: 3 gives
    // mode 2 in group 1 and changes nothing in group 3.
    setActiveSourceGroup(group);
    for (int index : indexes)
        grid->setSourceMode(index);
    // Setting a mode must not make the cells; it is kept and applied when they are made.
    QCOMPARE(grid->cellsBuilt(), cellsFirst);
    grid->ensureCells();

    UIGlobalConfig* focus = UIGlobalConfig::instance();
    QCOMPARE(grid->sourceMode(), mode);
    // Modes 0, 1 and 2 stand for high, low and digital, and the list ids must follow each other in
    // that order for this sum to hold.
    QCOMPARE(focus->mainList(), focus->focusList(ROUTE_FOCUS_HIGH + mode));
    QCOMPARE(focus->mainList().size(), mode == 2 ? 96 : 168);
    for (int r = 0; r < kRouteRows; ++r) {
        const QList<WidgetRouteInputItem*> cells = grid->rowCells(r);
        // The first twelve cells are the Hi and Low ones and go grey in mode 2; the eight after
        // them are enabled in every mode.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(cells.at(i)->isEnabled(), i < 12 ? analogueEnabled : true);
    }
    QCOMPARE(rec.count(), 0);
}

void TestRouteGrid::sameIndexTwiceKeepsFocusReappliesEnabling()
{
    WidgetRouteSetting page(nullptr);
    WidgetRouteInput* grid = page.routeInput();
    grid->ensureCells();
    UIGlobalConfig* focus = UIGlobalConfig::instance();
    setActiveSourceGroup(1);
    focus->selectFocusList(ROUTE_FOCUS_HIGH);
    grid->setSourceMode(1);
    QCOMPARE(focus->currentList(), focus->focusList(ROUTE_FOCUS_LOW));
    focus->setFocusWidget(focus->currentList().at(5));
    QCOMPARE(focus->focusIndex(), 5);

    WidgetRouteInputItem* low = grid->rowCells(6).at(7);
    // Greyed by hand, behind the grid's back: the cell comes back only if the second call goes
    // through its enabling again.
    low->setEnabled(false);
    grid->setSourceMode(1);
    QCOMPARE(focus->focusIndex(), 5); // the list was not loaded again
    QVERIFY(low->isEnabled()); // enabling was applied again
}

void TestRouteGrid::unroutedEditStaysDisabled()
{
    WidgetRouteInput grid(nullptr);
    QByteArray row = seededRow();
    row[kExpectedByte[2]] = char(0x32); // Hi-2 not routed
    grid.setChannelRoute(1, bytes(row));
    setActiveSourceGroup(2);
    grid.setSourceMode(3);
    grid.setSourceMode(0);
    const QList<WidgetRouteInputItem*> cells = grid.rowCells(0);
    // Two states are at work: the source enables the cell, bit 7 enables the edit inside it. Qt
    // keeps a child that was itself disabled so when its parent is enabled.
    QVERIFY(cells.at(2)->isEnabled());
    QVERIFY(!cells.at(2)->lineEdit()->isEnabled());
    QVERIFY(cells.at(0)->lineEdit()->isEnabled());
}

void TestRouteGrid::switchFollowsRoutedBit_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("later"); // handed over after the switch is first asked for
    QTest::addColumn<int>("flippedByte");
    QTest::newRow("routed, switched off") << 0x94 << 0x94 << 0x14;
    QTest::newRow("not routed, switched on") << 0x14 << 0x14 << 0x94;
    // Here the switch already exists when the second row arrives, so it must not keep the bit it
    // was made with.
    QTest::newRow("routed later, switched off") << 0x14 << 0x94 << 0x14;
}

// The hidden switch shows the routed bit whenever it is asked for, and its
// handler writes the bit it then shows.
void TestRouteGrid::switchFollowsRoutedBit()
{
    QFETCH(int, stored);
    QFETCH(int, later);
    QFETCH(int, flippedByte);
    WidgetRouteInput grid(nullptr);
    RequestRecorder rec;
    rec.watch(&grid);
    QByteArray row = seededRow();
    row[kExpectedByte[3]] = char(stored); // Low-2 of CH3
    grid.setChannelRoute(3, bytes(row));
    WidgetRouteInputItem* cell = grid.rowCells(2).at(3);
    PushButtonSwitch* chooser = cell->chooseSwitch();
    QVERIFY(chooser->isHidden());
    QCOMPARE(int(chooser->value()), stored >> 7);
    row[kExpectedByte[3]] = char(later);
    grid.setChannelRoute(3, bytes(row));
    QCOMPARE(int(chooser->value()), later >> 7);

    chooser->setValue((later >> 7) ? 0 : 1);
    // Called directly, as nobody can click a hidden switch. The count of one below also shows that
    // setValue() does not send a second row.
    cell->on_chooseChanged();
    QCOMPARE(int(routingTable[2][kExpectedByte[3]]), flippedByte);
    QCOMPARE(cell->lineEdit()->isEnabled(), (flippedByte & 0x80) != 0);
    QCOMPARE(rec.count(), 1);
    QCOMPARE(rec.requests().last().attrId, 125);
    QCOMPARE(quint8(rec.requests().last().payload.at(kExpectedByte[3])), quint8(flippedByte));
}

void TestRouteGrid::clickOnGreyCellTakesNoKeys_data()
{
    QTest::addColumn<bool>("sourceOff"); // grey as its source is not in use, else as it is not routed
    QTest::newRow("un-routed cell") << false;
    QTest::newRow("cell of a source not in use") << true;
}

// The user types into one cell, clicks a grey one and types again: the
// second value goes nowhere, the first cell keeps what it had.
void TestRouteGrid::clickOnGreyCellTakesNoKeys()
{
    QFETCH(bool, sourceOff);
    // A window around the page, since the keyboard focus needs an active window. It owns the page,
    // so the page is not deleted here.
    QWidget host;
    auto* page = new WidgetRouteSetting(&host);
    host.resize(page->size());
    RequestRecorder rec;
    rec.watch(page);
    QByteArray row = seededRow();
    // With sourceOff the byte stays routed, so that the source alone can be what greys the cell.
    if (!sourceOff)
        row[kExpectedByte[2]] = char(0x32); // Hi-2 not routed
    page->routeInput()->setChannelRoute(1, bytes(row));
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    if (sourceOff) {
        setActiveSourceGroup(1);
        page->routeInput()->setSourceMode(3); // USB card: the Hi and Low cells are grey
    }
    const QList<WidgetRouteInputItem*> cells = page->routeInput()->rowCells(0);
    // Cell 12 is the first digital one, so it stays editable in both cases.
    LineEditNum* btLeft = cells.at(12)->lineEdit();
    WidgetRouteInputItem* hi2 = cells.at(2);
    // isEnabledTo(page) looks no higher than the page, so a disabled host cannot be the reason.
    QVERIFY(!hi2->lineEdit()->isEnabled() && !hi2->lineEdit()->isEnabledTo(page));

    QTest::mouseClick(btLeft, Qt::LeftButton);
    // Typing replaces the selection, so it must be there first, or 55 would be added to the old
    // 22.
    QTRY_VERIFY(btLeft->hasFocus() && btLeft->hasSelectedText());
    typeAtFocus(QStringLiteral("55"));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(btLeft->text(), QStringLiteral("55"));

    QTest::mouseClick(hi2->lineEdit(), Qt::LeftButton);
    // If the first edit kept the focus, 30 would go into it and send a second row.
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    typeAtFocus(QStringLiteral("30"));
    QCOMPARE(rec.count(), 1);
    QCOMPARE(btLeft->text(), QStringLiteral("55"));
    QCOMPARE(hi2->lineEdit()->text(), QString::number(quint8(row[kExpectedByte[2]]) & 0x7F));
    QCOMPARE(int(routingTable[0][kExpectedByte[12]]), 0x80 | 55);
    QCOMPARE(int(routingTable[0][kExpectedByte[2]]), int(quint8(row[kExpectedByte[2]])));
}

// The device takes the route of the cell being edited away (a reset, a
// read of the device): the cell greys without a selection, and the focus
// goes to no other edit.
void TestRouteGrid::unroutingTheFocusedCellLeavesNothingEditing()
{
    QWidget host;
    auto* page = new WidgetRouteSetting(&host);
    host.resize(page->size());
    RequestRecorder rec;
    rec.watch(page);
    const QByteArray routed = seededRow();
    // With every cell routed there are plenty of edits the focus could move to, as Qt passes it on
    // when the focus widget is disabled.
    for (int c = 1; c <= kRouteRows; ++c)
        page->routeInput()->setChannelRoute(c, bytes(routed));
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    LineEditNum* hi1 = page->routeInput()->rowCells(0).at(0)->lineEdit();
    QTest::mouseClick(hi1, Qt::LeftButton);
    QTRY_VERIFY(hi1->hasFocus() && hi1->hasSelectedText());

    QByteArray cleared = routed;
    for (int i = 0; i < 20; ++i)
        cleared[kExpectedByte[i]] = char(cleared.at(kExpectedByte[i]) & 0x7F);
    // The rows go one after the other: when channel 1 is cleared and the focused edit greys,
    // eleven rows can still take the focus.
    for (int c = 1; c <= kRouteRows; ++c)
        page->routeInput()->setChannelRoute(c, bytes(cleared));
    // Past any selection deferred to the event loop.
    QCoreApplication::processEvents();
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    for (int c = 1; c <= kRouteRows; ++c) {
        for (WidgetRouteInputItem* cell : page->routeInput()->rowCells(c - 1)) {
            LineEditNum* edit = cell->lineEdit();
            QVERIFY(!edit->isEnabled());
            QVERIFY2(!edit->hasSelectedText() && !edit->hasFocus(),
                qPrintable(QStringLiteral("CH%1 byte %2").arg(c).arg(cell->rowByte())));
        }
    }
    QCOMPARE(rec.count(), 0);
}

void TestRouteGrid::resetBox_data()
{
    QTest::addColumn<QString>("answer"); // a button's text, or "close" for the frame's button
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("clear") << "清空" << QStringList { "2 2 b7 c0" };
    QTest::newRow("defaults") << "默认" << QStringList { "2 2 b7 c1" };
    QTest::newRow("cancel") << "取消" << QStringList {};
    QTest::newRow("close button") << "close" << QStringList {};
}

void TestRouteGrid::resetBox()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, lines);

    WidgetRouteSetting page(nullptr);
    RequestRecorder rec;
    rec.watch(&page);
    QPointer<DialogReset> seen;
    QString message;
    // Set up before the click, as the box runs inside it; `message` and `seen` are filled by the
    // time the click returns.
    onNextModal([&](QWidget* box) {
        seen = qobject_cast<DialogReset*>(box);
        QVERIFY(seen);
        QCOMPARE(seen->parentWidget(), &page);
        QCOMPARE(seen->size(), QSize(315, 194));
        QCOMPARE(seen->titleLabel()->text(), QStringLiteral("  提示"));
        for (Label* label : seen->findChildren<Label*>()) {
            if (label != seen->titleLabel())
                message = label->text();
        }
        if (answer == QLatin1String("close")) {
            QTest::mouseClick(seen->closeButton(), Qt::LeftButton);
            return;
        }
        for (PushButtonSystem* button : seen->findChildren<PushButtonSystem*>()) {
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);

    QCOMPARE(message, QStringLiteral("输出配置清空或恢复默认"));
    QCOMPARE(rec.lines(), lines);
    // A reset changes rows inside the device, so it is followed by one request to read everything.
    // Cancel and the frame's button send neither.
    QCOMPARE(rec.systems().size(), lines.size());
    if (!lines.isEmpty()) {
        QCOMPARE(rec.systems().first().kindTag, 2);
        QCOMPARE(rec.systems().first().funcId, int(SYSTEM_FUNC_READ_ALL));
        QVERIFY(!rec.systems().first().isEmit);
    }
    // The closed box still exists here, since its deletion is deferred. No event loop runs at this
    // point, so the pending delete is carried out by hand.
    QVERIFY(seen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
    QVERIFY(page.findChildren<DialogReset*>().isEmpty());
}

void TestRouteGrid::englishTextsFit()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
    QApplication::installTranslator(&english);
    WidgetRouteSetting page(nullptr);
    page.retranslate();
    QStringList texts;
    onNextModal([&](QWidget* box) {
        for (QWidget* child : box->findChildren<QWidget*>()) {
            QString text;
            if (auto* button = qobject_cast<PushButtonSystem*>(child))
                text = button->text();
            else if (auto* label = qobject_cast<Label*>(child))
                text = label->text();
            if (text.isEmpty())
                continue;
            texts << text;
            // The style sheet's font is applied when the widget is polished; measured earlier, the
            // metrics could be those of another font.
            child->ensurePolished();
            const QFontMetrics metrics = child->fontMetrics();
            QVERIFY2(metrics.horizontalAdvance(text) <= child->width(), qPrintable(text));
            QVERIFY2(metrics.height() <= child->height() + 2, qPrintable(text));
        }
        const QStringList problems = textFitProblems(box);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    });
    // The box is made during this click, so the translator has to stay installed until it returns
    // and is taken out only then.
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    QApplication::removeTranslator(&english);

    // The order of the children does not matter. Sorted, the title comes first for its leading
    // spaces.
    texts.sort();
    QCOMPARE(texts,
        QStringList({ "  Tips", "Cancel", "Clear", "Clear the outputs or restore the defaults", "Default" }));
    PushButtonSystem* reset = page.resetButton();
    QCOMPARE(reset->text(), QStringLiteral("Reset"));
    QCOMPARE(reset->size(), QSize(45, 25));
    reset->ensurePolished();
    // The sheet's 4-pixel border image frames the text.
    QVERIFY(reset->fontMetrics().horizontalAdvance(reset->text()) <= reset->width() - 8);
}

// The page lies over a channel page: no pixel of its picture lets that
// page's buttons show through, at the edges least of all.
void TestRouteGrid::pictureOpaqueToItsEdge()
{
    const QImage picture(QStringLiteral(":/res/img/K905_R460_PC/route_bg.png"));
    // Also catches a picture that failed to load: a null image has no pixels, and the count below
    // would be 0.
    QCOMPARE(picture.size(), QSize(1200, 404));
    int seeThrough = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            seeThrough += qAlpha(picture.pixel(x, y)) < 255 ? 1 : 0;
    QCOMPARE(seeThrough, 0);
}

// The page lies over the channel page in the window: painting it must not
// paint that page (its band rows, its canvas) again under the picture.
void TestRouteGrid::pagePaintsNothingUnderIt()
{
    QWidget window;
    window.resize(1216, 470);
    QWidget under(&window);
    under.setGeometry(0, 56, 1216, 404);
    // Made after `under`, so it lies above it. At x 8 it leaves a strip of 8 pixels on the left
    // uncovered.
    WidgetRouteSetting page(&window);
    page.move(8, 56);
    EventCount underPaints(QEvent::Paint);
    under.installEventFilter(&underPaints);
    EventCount pagePaints(QEvent::Paint);
    page.installEventFilter(&pagePaints);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(pagePaints.count > 0);
    QVERIFY(underPaints.count > 0); // the strip beside the page

    const int underBefore = underPaints.count;
    const int pageBefore = pagePaints.count;
    // Were the page not opaque, Qt would have to paint the widget below it for the same area
    // first, and that count would rise along with the page's.
    page.update();
    QTRY_VERIFY(pagePaints.count > pageBefore);
    QCOMPARE(underPaints.count, underBefore);
}

QTEST_MAIN(TestRouteGrid)
#include "test_route_grid.moc"
