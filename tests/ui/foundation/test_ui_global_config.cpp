/*
 * Drives the process-wide UIGlobalConfig with windows of line edits and checks list order, walk
 * position and real keyboard focus. Lists are stored under integer keys; selecting a key makes its
 * list the current one, which focusNext and focusPrevious walk. The routing lists take a detour:
 * loadMainList picks one of three into the main list, and selecting ROUTE_FOCUS_HIGH shows that
 * main list. State outlives each test, so tests take fresh keys, and those that fill the routing
 * keys empty them again before they end.
 */
#include "ui/foundation/UIGlobalConfig.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace
{

// A shown, active window with named edits, so focus changes are real.
struct FocusWindow {
    explicit FocusWindow(int count)
    {
        // Edit i is named by the letter 'A' + i, so tests can read a list as letters and turn a
        // letter back into an index.
        for (int i = 0; i < count; ++i) {
            auto* edit = new QLineEdit(&window);
            edit->setObjectName(QString(QChar('A' + i)));
            edit->setGeometry(0, 30 * i, 100, 25);
            edits.append(edit);
        }
        window.resize(120, 30 * count + 30);
        window.show();
        // Activation is only requested here. A test that checks focus must first wait for the
        // window to become active.
        window.activateWindow();
    }
    QString focused() const
    {
        QWidget* widget = QApplication::focusWidget();
        // With no focus anywhere the name is empty, so a comparison fails instead of reading
        // through null.
        return widget ? widget->objectName() : QString();
    }
    QWidget window;
    // Borrowed pointers: the edits are children of the window and die with it, so lists left in
    // the registry must not be read as live widgets afterwards.
    QList<QWidget*> edits;
};

// Keeps the order of the list and reads every entry, so each pointer must still be alive.
QStringList names(const QList<QWidget*>& widgets)
{
    QStringList result;
    for (QWidget* widget : widgets)
        result.append(widget->objectName());
    return result;
}

// Each test stores its lists under keys of its own: the registry is one
// object for the whole process.
int freshKey()
{
    // The first key handed out is 1001, and no number comes twice in a run, so a test can count on
    // its key being unknown until it uses it.
    static int key = 1000;
    return ++key;
}

} // namespace

class TestUIGlobalConfig : public QObject
{
    Q_OBJECT
private slots:
    void walkWrapsAround_data();
    void walkWrapsAround();
    void selectingFocusesFirstWidget();
    void unknownKeyGivesEmptyList();
    void columnsBecomeOneList();
    void appendToList();
    void prependToSelectedList();
    void removeFromSelectedList();
    void appendToAllListsLeavesMainList();
    void loadMainListFollowsRoutingPageOnly();
    void destroyedWidgetIsSkipped();
    void resetEmptiesEveryList();

private:
    UIGlobalConfig* config = UIGlobalConfig::instance();
};

void TestUIGlobalConfig::walkWrapsAround_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("expected");
    // C is index 2 of three, so one step right passes the end and lands on index 0.
    QTest::newRow("right from last wraps to first") << "C" << true << "A";
    QTest::newRow("left from first wraps to last") << "A" << false << "C";
    QTest::newRow("right from middle") << "B" << true << "C";
    QTest::newRow("left from middle") << "B" << false << "A";
    // D has no index in the list, so the walk takes it as index 0 and one step right gives index
    // 1, B.
    QTest::newRow("unlisted widget counts as first") << "D" << true << "B";
}

void TestUIGlobalConfig::walkWrapsAround()
{
    QFETCH(QString, start);
    QFETCH(bool, forward);
    QFETCH(QString, expected);
    FocusWindow fixture(4);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    const int key = freshKey();
    config->setFocusList(key, fixture.edits.mid(0, 3)); // D is not in the list
    config->selectFocusList(key);

    QWidget* startWidget = fixture.window.findChild<QWidget*>(start);
    startWidget->setFocus();
    // Real focus and the walk's position are two things: setFocus moves the first, this call the
    // second.
    config->setFocusWidget(startWidget);
    forward ? config->focusNext() : config->focusPrevious();
    QCOMPARE(fixture.focused(), expected);
    // The expected letter doubles as the index, for example C gives 2.
    QCOMPARE(config->focusIndex(), int(expected.at(0).toLatin1() - 'A'));
}

void TestUIGlobalConfig::selectingFocusesFirstWidget()
{
    FocusWindow fixture(3);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    const int first = freshKey();
    const int second = freshKey();
    config->setFocusList(first, { fixture.edits[0], fixture.edits[1] });
    config->setFocusList(second, { fixture.edits[2], fixture.edits[0] });
    config->selectFocusList(first);
    // Moves the walk to index 1, so that the next selection has a position to reset.
    config->focusNext();
    QCOMPARE(fixture.focused(), QString("B"));

    config->selectFocusList(second);
    QCOMPARE(fixture.focused(), QString("C"));
    QCOMPARE(config->focusIndex(), 0);
    QCOMPARE(names(config->currentList()), QStringList({ "C", "A" }));

    // Stored lists are values: replacing one leaves the current copy alone.
    config->setFocusList(second, { fixture.edits[1] });
    QCOMPARE(names(config->currentList()), QStringList({ "C", "A" }));
}

void TestUIGlobalConfig::unknownKeyGivesEmptyList()
{
    FocusWindow fixture(2);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    // Focus sits on B beforehand, so a walk that wrongly moved it would show.
    fixture.edits[1]->setFocus();
    const int key = freshKey();
    QVERIFY(!config->hasFocusList(key));

    config->selectFocusList(key);
    QVERIFY(config->currentList().isEmpty());
    // Selecting an unknown key also creates an empty entry for it, which the check before the call
    // shows was not there.
    QVERIFY(config->hasFocusList(key));
    config->focusNext();
    config->focusPrevious();
    QCOMPARE(fixture.focused(), QString("B"));
    QCOMPARE(config->focusIndex(), 0);
}

void TestUIGlobalConfig::columnsBecomeOneList()
{
    FocusWindow fixture(9);
    const QList<QWidget*>& e = fixture.edits;
    config->addColumnWidgets({ e[0], e[1], e[2] }, false);
    config->addColumnWidgets({ e[3], e[4], e[5] }, false);
    config->addColumnWidgets({ e[6], e[7], e[8] }, true);
    // The columns are read across by row: A, D, G are the first entries of the three, then B, E,
    // H, then C, F, I. The true on the last column finishes the list.
    QCOMPARE(names(config->currentList()), QStringList({ "A", "D", "G", "B", "E", "H", "C", "F", "I" }));

    const int key = freshKey();
    // Storing moves the list rather than copying it: the current list is empty afterwards.
    config->storeCurrentList(key);
    QVERIFY(config->currentList().isEmpty());
    QCOMPARE(names(config->focusList(key)), QStringList({ "A", "D", "G", "B", "E", "H", "C", "F", "I" }));

    // The column lists were emptied too: the next panel starts afresh.
    config->addColumnWidgets({ e[8], e[7], e[6] }, true);
    QCOMPARE(names(config->currentList()), QStringList({ "I", "H", "G" }));
    // Storing under a throwaway key leaves the current list empty for the tests that follow.
    config->storeCurrentList(freshKey());
}

void TestUIGlobalConfig::appendToList()
{
    FocusWindow fixture(3);
    const int key = freshKey();
    config->setFocusList(key, { fixture.edits[0] });
    config->appendToList(key, { fixture.edits[1], fixture.edits[2] });
    QCOMPARE(names(config->focusList(key)), QStringList({ "A", "B", "C" }));

    const int missing = freshKey();
    // Appending to an unknown key does nothing, and unlike selecting it creates no entry.
    config->appendToList(missing, { fixture.edits[0] });
    QVERIFY(!config->hasFocusList(missing));
}

// Widgets made later go first; a selected list takes them at once and the
// walk stays on the widget it was on. Another list's selection is untouched.
void TestUIGlobalConfig::prependToSelectedList()
{
    FocusWindow fixture(4);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    const int key = freshKey();
    const int other = freshKey();
    config->setFocusList(key, { fixture.edits[2], fixture.edits[3] });
    config->setFocusList(other, { fixture.edits[3] });
    config->selectFocusList(key);
    // Puts the walk on D, index 1, since selecting left it at index 0.
    config->setFocusWidget(fixture.edits[3]);
    QCOMPARE(config->focusIndex(), 1);

    config->prependToList(key, { fixture.edits[0], fixture.edits[1] });
    QCOMPARE(names(config->focusList(key)), QStringList({ "A", "B", "C", "D" }));
    QCOMPARE(config->currentList(), config->focusList(key));
    // Two widgets went in front, so D moved from index 1 to 3. The next step then wraps round to
    // A.
    QCOMPARE(config->focusIndex(), 3);
    config->focusNext();
    QCOMPARE(fixture.focused(), QString("A"));

    config->selectFocusList(other);
    config->prependToList(key, { fixture.edits[1] });
    QCOMPARE(names(config->currentList()), QStringList({ "D" }));
}

// Widgets that move to another list leave this one; a selected list follows
// at once and the walk stays on its widget, or starts again when that left.
void TestUIGlobalConfig::removeFromSelectedList()
{
    FocusWindow fixture(4);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    const int key = freshKey();
    const int other = freshKey();
    config->setFocusList(key, { fixture.edits[0], fixture.edits[1], fixture.edits[2], fixture.edits[3] });
    config->setFocusList(other, { fixture.edits[1] });
    config->selectFocusList(key);
    config->setFocusWidget(fixture.edits[3]);

    config->removeFromList(key, { fixture.edits[0], fixture.edits[1] });
    QCOMPARE(names(config->focusList(key)), QStringList({ "C", "D" }));
    QCOMPARE(config->currentList(), config->focusList(key));
    // D was at index 3, and the two widgets removed both stood before it.
    QCOMPARE(config->focusIndex(), 1);
    config->focusNext();
    QCOMPARE(fixture.focused(), QString("C"));
    // The walk now stands on C, the widget being removed, so it starts again at index 0.
    config->removeFromList(key, { fixture.edits[2] });
    QCOMPARE(config->focusIndex(), 0);
    QCOMPARE(names(config->focusList(other)), QStringList({ "B" }));

    // Another list's removal leaves the selected one alone.
    config->removeFromList(other, { fixture.edits[1] });
    QVERIFY(config->focusList(other).isEmpty());
    QCOMPARE(names(config->currentList()), QStringList({ "D" }));
    // Removing from a key that was never stored is harmless to the current list.
    config->removeFromList(freshKey(), { fixture.edits[3] });
    QCOMPARE(names(config->currentList()), QStringList({ "D" }));
}

void TestUIGlobalConfig::appendToAllListsLeavesMainList()
{
    FocusWindow fixture(3);
    config->setFocusList(ROUTE_FOCUS_HIGH, { fixture.edits[0] });
    // Mode 0 copies the HIGH list into the main list.
    config->loadMainList(0);
    QCOMPARE(names(config->mainList()), QStringList({ "A" }));

    const int key = freshKey();
    config->setFocusList(key, { fixture.edits[1] });
    QMap<int, int> expectedSizes;
    // One widget is about to be appended, so each stored list should log its size plus one: a list
    // of one gives "UIList 2". The messages must be announced before the call, and one that does
    // not come fails the test.
    for (int stored = 0; stored <= ROUTE_FOCUS_DIGITAL; ++stored)
        if (config->hasFocusList(stored))
            expectedSizes.insert(stored, config->focusList(stored).size() + 1);
    for (int size : expectedSizes)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("UIList %1").arg(size)));

    config->appendToAllLists({ fixture.edits[2] });
    QCOMPARE(names(config->focusList(key)), QStringList({ "B", "C" }));
    QCOMPARE(names(config->focusList(ROUTE_FOCUS_HIGH)), QStringList({ "A", "C" }));
    QCOMPARE(names(config->mainList()), QStringList({ "A" }));

    // The main list is a copy, so it shows the appended widget only after loading again.
    config->loadMainList(0);
    QCOMPARE(names(config->mainList()), QStringList({ "A", "C" }));
    // Emptying the stored list and loading it again clears the main list too, so no pointer to
    // this window's edits stays in either.
    config->setFocusList(ROUTE_FOCUS_HIGH, {});
    config->loadMainList(0);
}

void TestUIGlobalConfig::loadMainListFollowsRoutingPageOnly()
{
    FocusWindow fixture(4);
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    const QList<QWidget*>& e = fixture.edits;
    const int channel = freshKey();
    config->setFocusList(channel, { e[0] });
    config->setFocusList(ROUTE_FOCUS_HIGH, { e[1] });
    config->setFocusList(ROUTE_FOCUS_LOW, { e[2], e[3] });
    config->setFocusList(ROUTE_FOCUS_DIGITAL, { e[3] });
    config->loadMainList(0);

    // Channel page shown: the source mode changes mainList only.
    config->selectFocusList(channel);
    // Mode 1 takes the LOW list, C and D.
    config->loadMainList(1);
    QCOMPARE(names(config->mainList()), QStringList({ "C", "D" }));
    QCOMPARE(names(config->currentList()), QStringList({ "A" }));

    // Routing page shown: its current list is mainList, not the stored HIGH list.
    config->selectFocusList(ROUTE_FOCUS_HIGH);
    QCOMPARE(names(config->currentList()), QStringList({ "C", "D" }));
    QCOMPARE(fixture.focused(), QString("C"));
    // Moves to index 1, so the reset to 0 after the next load can be seen.
    config->focusNext();
    QCOMPARE(config->focusIndex(), 1);

    // Focus goes to A, which is in none of the routing lists, so any focus moved by the load would
    // show.
    e[0]->setFocus();
    config->loadMainList(2);
    QCOMPARE(names(config->currentList()), QStringList({ "D" }));
    QCOMPARE(config->focusIndex(), 0);
    QCOMPARE(fixture.focused(), QString("A")); // reloading moves no focus by itself

    config->loadMainList(7); // not a source mode
    QCOMPARE(names(config->mainList()), QStringList({ "D" }));

    for (int key : { ROUTE_FOCUS_HIGH, ROUTE_FOCUS_LOW, ROUTE_FOCUS_DIGITAL })
        config->setFocusList(key, {});
    config->loadMainList(0);
    // Selecting an unused key empties the current list, which otherwise would still hold edits of
    // the window about to be destroyed.
    config->selectFocusList(freshKey());
}

// A page destroyed while its edits are listed leaves no dangling entry: the
// walk steps over it in both directions.
void TestUIGlobalConfig::destroyedWidgetIsSkipped()
{
    FocusWindow w(3);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    const int key = freshKey();
    auto* doomed = new QLineEdit(&w.window);
    doomed->setObjectName("X");
    // The window is already on screen, and a child made after that stays hidden until shown
    // itself.
    doomed->show();
    config->setFocusList(key, { w.edits[0], doomed, w.edits[1], w.edits[2] });
    config->selectFocusList(key);
    // X stands between A and B, so the first step right from A would land on it. Deleting it also
    // takes it out of the window's children, so it is not deleted twice.
    delete doomed;
    QCOMPARE(names(config->currentList()), QStringList({ "A", "B", "C" }));
    QCOMPARE(names(config->focusList(key)), QStringList({ "A", "B", "C" }));
    config->focusNext();
    QCOMPARE(w.focused(), QString("B"));
    config->focusPrevious();
    QCOMPARE(w.focused(), QString("A"));
    // From A the walk wraps backwards to the last live widget, C.
    config->focusPrevious();
    QCOMPARE(w.focused(), QString("C"));
}

void TestUIGlobalConfig::resetEmptiesEveryList()
{
    FocusWindow w(2);
    const int key = freshKey();
    config->setFocusList(key, w.edits);
    config->setFocusList(ROUTE_FOCUS_HIGH, w.edits);
    config->loadMainList(0);
    config->selectFocusList(key);
    // The false leaves this column waiting for a finishing call, so the reset has unfinished
    // columns to drop as well.
    config->addColumnWidgets({ w.edits[0] }, false);
    config->setUsbIndex(3);
    config->setUpgrading(true);

    config->reset();
    QVERIFY(!config->hasFocusList(key));
    QVERIFY(!config->hasFocusList(ROUTE_FOCUS_HIGH));
    QVERIFY(config->currentList().isEmpty());
    QVERIFY(config->mainList().isEmpty());
    QCOMPARE(config->usbIndex(), 0);
    QVERIFY(!config->isUpgrading());
    // The column lists were emptied too: finishing adds only the new row.
    config->addColumnWidgets({ w.edits[1] }, true);
    QCOMPARE(names(config->currentList()), QStringList({ "B" }));
    // Leaves the shared object without pointers to this window's edits, which are destroyed when
    // the test returns.
    config->reset();
}

QTEST_MAIN(TestUIGlobalConfig)
#include "test_ui_global_config.moc"
