/*
 * Checks how a Widget panel re-places its children when it is resized. The tests build a panel at
 * a design size, give its children geometries, have them recorded, show the panel, then resize it
 * and compare rectangles. A child's place is kept as fractions of the panel's size in a record
 * reached through ratioData and setRatioData, and a later resize multiplies those fractions by the
 * new size. Geometry therefore has to be set before the child is recorded, and recorded before the
 * resize that is meant to move it.
 */
#include "ui/foundation/RadioUSerData.h"
#include "ui/foundation/Widget.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestWidgetLayout : public QObject
{
    Q_OBJECT
private slots:
    void resize_replacesChildrenProportionally_data();
    void resize_replacesChildrenProportionally();
    void designSize_restoresDesignGeometry();
    void nestedPanel_scalesItsOwnChildren();
    void lateChild_staysOnFirstResizeThenScales();
    void zeroSize_recordsNothingAndLosesNothing();
    void childrenChangedBetweenResizes_areFollowed();
};

void TestWidgetLayout::resize_replacesChildrenProportionally_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QRect>("child");
    QTest::addColumn<QSize>("resized");
    QTest::addColumn<QRect>("expected");

    // Position and size are scaled and rounded one by one: 108 * 301 / 200 = 162.54 gives 163 and
    // 80 * 1.505 = 120.4 gives 120, while 1 * 61 / 40 = 1.525 gives 2.
    QTest::newRow("grow to 301x61") << QSize(200, 40) << QRect(108, 1, 80, 14) << QSize(301, 61)
                                    << QRect(163, 2, 120, 21);
    QTest::newRow("double") << QSize(1200, 700) << QRect(210, 25, 127, 26) << QSize(2400, 1400)
                            << QRect(420, 50, 254, 52);
    // Halving gives 105.5, 12.5, 63.5 and 13.5. Rounding halves to even would turn 12.5 into 12,
    // not the 13 expected here.
    QTest::newRow("halve rounds halves up")
        << QSize(1200, 700) << QRect(211, 25, 127, 27) << QSize(600, 350) << QRect(106, 13, 64, 14);
    QTest::newRow("shrink") << QSize(200, 40) << QRect(0, 22, 77, 20) << QSize(100, 20)
                            << QRect(0, 11, 39, 10);
}

void TestWidgetLayout::resize_replacesChildrenProportionally()
{
    QFETCH(QSize, design);
    QFETCH(QRect, child);
    QFETCH(QSize, resized);
    QFETCH(QRect, expected);

    Widget panel;
    panel.resize(design);
    auto* label = new QLabel(QStringLiteral("x"), &panel);
    label->setGeometry(child);
    panel.initChildRatios();
    panel.show(); // hidden widgets get their resize events only when shown
    const QFont fontBefore = label->font();

    panel.resize(resized);

    QCOMPARE(label->geometry(), expected);
    QCOMPARE(label->font(), fontBefore);
}

// Scaling must start from the recorded fractions, not from the last rounded geometry. A height of
// 13 becomes 10 at 513 high (9.53); scaling that 10 onwards would come back as 14 at 700.
void TestWidgetLayout::designSize_restoresDesignGeometry()
{
    Widget panel;
    panel.resize(1200, 700);
    auto* a = new QPushButton(&panel);
    a->setGeometry(37, 91, 133, 29);
    auto* b = new QLabel(&panel);
    b->setGeometry(1001, 655, 77, 13);
    panel.initChildRatios();
    panel.show();

    panel.resize(977, 513);
    panel.resize(1733, 1001);
    panel.resize(1200, 700);

    QCOMPARE(a->geometry(), QRect(37, 91, 133, 29));
    QCOMPARE(b->geometry(), QRect(1001, 655, 77, 13));
}

// Recording is requested on the window alone, yet the inner panel's label has to double too.
void TestWidgetLayout::nestedPanel_scalesItsOwnChildren()
{
    Widget window;
    window.resize(400, 200);
    auto* inner = new Widget(&window);
    inner->setGeometry(0, 0, 200, 100);
    auto* innerLabel = new QLabel(inner);
    innerLabel->setGeometry(20, 10, 40, 20);
    // A control's own children are not re-placed: only panels re-lay out.
    auto* button = new QPushButton(&window);
    button->setGeometry(200, 100, 100, 50);
    auto* buttonChild = new QLabel(button);
    buttonChild->setGeometry(5, 5, 10, 10);
    window.initChildRatios();
    window.show();

    window.resize(800, 400);

    QCOMPARE(inner->geometry(), QRect(0, 0, 400, 200));
    QCOMPARE(innerLabel->geometry(), QRect(40, 20, 80, 40));
    QCOMPARE(button->geometry(), QRect(400, 200, 200, 100));
    QCOMPARE(buttonChild->geometry(), QRect(5, 5, 10, 10));
}

void TestWidgetLayout::lateChild_staysOnFirstResizeThenScales()
{
    Widget panel;
    panel.resize(200, 100);
    panel.initChildRatios();
    panel.show();
    auto* late = new QLabel(&panel);
    late->setGeometry(50, 20, 30, 10);

    panel.resize(400, 200); // first sight: measured against 400 x 200, not moved
    QCOMPARE(late->geometry(), QRect(50, 20, 30, 10));

    // The fractions taken at 400 x 200 are 0.125, 0.1, 0.075 and 0.05, which give 100, 40, 60 and
    // 20 here.
    panel.resize(800, 400);
    QCOMPARE(late->geometry(), QRect(100, 40, 60, 20));
}

void TestWidgetLayout::zeroSize_recordsNothingAndLosesNothing()
{
    Widget panel;
    panel.show();
    panel.resize(0, 0);
    auto* child = new QLabel(&panel);
    child->setGeometry(10, 10, 20, 20);
    panel.initChildRatios();
    // A panel without area offers nothing to divide by, so the child must stay without a record
    // instead of getting infinite or NaN fractions.
    QVERIFY(!ratioData(child));

    // Once the panel has an area the child is measured; collapsing it to
    // nothing and back returns the child to its place.
    panel.resize(100, 100);
    panel.initChildRatios();
    // At size 0 the record must survive: measuring again here would lose the 0.1 that brings x
    // back to 10.
    panel.resize(0, 0);
    panel.resize(100, 100);
    QCOMPARE(child->geometry(), QRect(10, 10, 20, 20));
    const std::optional<RadioUSerData> data = ratioData(child);
    QVERIFY(data);
    QVERIFY(qIsFinite(data->ratioX) && qIsFinite(data->ratioW));
}

// A panel keeps what it read of its children's records from one resize to
// the next; a record set again, a child gone or one measured anew between
// two resizes must be what the next one follows.
void TestWidgetLayout::childrenChangedBetweenResizes_areFollowed()
{
    Widget panel;
    panel.resize(200, 100);
    auto* moved = new QLabel(&panel);
    moved->setGeometry(20, 10, 40, 20);
    auto* gone = new QLabel(&panel);
    gone->setGeometry(100, 10, 40, 20);
    auto* remeasured = new QLabel(&panel);
    remeasured->setGeometry(0, 50, 40, 20);
    panel.initChildRatios();
    panel.show();
    panel.resize(400, 200);
    QCOMPARE(moved->geometry(), QRect(40, 20, 80, 40));

    // As the band panel re-places a row: its record, not its geometry.
    RadioUSerData placed = *ratioData(moved);
    placed.ratioX = 0.5;
    // The record outranks the current geometry: half of the 200 wide panel puts x at 100, although
    // the old fraction of 0.1 would give 20.
    setRatioData(moved, placed);
    panel.resize(200, 100);
    QCOMPARE(moved->geometry(), QRect(100, 10, 40, 20));

    delete gone;
    remeasured->setGeometry(400, 200, 80, 40);
    // Measured at 200 x 100, this label gets fractions of 2, 2, 0.4 and 0.4, so values above 1 are
    // kept and it lands at 800, 400. The moved label measures as 0.5 again and goes to x 200.
    panel.initChildRatios();
    panel.resize(400, 200);
    QCOMPARE(moved->geometry(), QRect(200, 20, 80, 40));
    QCOMPARE(remeasured->geometry(), QRect(800, 400, 160, 80));
}

QTEST_MAIN(TestWidgetLayout)
#include "test_widget_layout.moc"
