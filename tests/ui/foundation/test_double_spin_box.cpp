/*
 * Checks how a DoubleSpinBox handles the arrow keys: with a focus ring set, Left and Right move
 * the focus round the boxes of the ring, while Up still steps the value and a box without a ring
 * keeps its focus. The ring is a list given to each box, and the tests read the result from the
 * window's focus widget.
 */
#include "ui/foundation/DoubleSpinBox.h"

#include <QtTest>
#include <memory>

class TestDoubleSpinBox : public QObject
{
    Q_OBJECT
private slots:
    void arrowsWalkTheRing_data();
    void arrowsWalkTheRing();
    void otherKeysAreTheSpinBoxs();
};

void TestDoubleSpinBox::arrowsWalkTheRing_data()
{
    QTest::addColumn<int>("from"); // 3: the box outside the ring
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    QTest::newRow("right") << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("right wraps") << 2 << int(Qt::Key_Right) << 0;
    QTest::newRow("left") << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("left wraps") << 0 << int(Qt::Key_Left) << 2;
    // A box that is not in the ring moves as if it stood at index 0: Right goes to 1, and Left
    // wraps to 2.
    QTest::newRow("outside the ring, right") << 3 << int(Qt::Key_Right) << 1;
    QTest::newRow("outside the ring, left") << 3 << int(Qt::Key_Left) << 2;
}

void TestDoubleSpinBox::arrowsWalkTheRing()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);

    QWidget window;
    QList<DoubleSpinBox*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes << new DoubleSpinBox(&window);
    // The ring holds boxes 0 to 2; box 3 gets the same ring below without being a member of it.
    const QList<DoubleSpinBox*> ring = boxes.mid(0, 3);
    for (DoubleSpinBox* box : boxes)
        box->setFocusRing(ring);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    boxes[from]->setFocus();
    boxes[from]->setValue(5);

    QTest::keyClick(boxes[from], Qt::Key(key));
    QCOMPARE(window.focusWidget(), boxes[to]);
    QCOMPARE(boxes[from]->value(), 5.0); // the key was not passed on
}

void TestDoubleSpinBox::otherKeysAreTheSpinBoxs()
{
    QWidget window;
    auto* box = new DoubleSpinBox(&window);
    auto* other = new DoubleSpinBox(&window);
    box->setRow(7);
    QCOMPARE(box->row(), 7);
    box->setFocusRing({ box, other });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->value(), 1.0);

    // Without a ring the arrows are the spin box's own.
    auto* loose = new DoubleSpinBox(&window);
    // A child made after its window was shown stays hidden until it is shown itself.
    loose->show();
    loose->setFocus();
    QTest::keyClick(loose, Qt::Key_Right);
    QCOMPARE(window.focusWidget(), loose);

    // A box destroyed since is skipped.
    delete other;
    box->setFocus();
    // The next place in the ring belonged to the deleted box, so the search goes on, wraps and
    // ends at the box it started from.
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(window.focusWidget(), box);
}

QTEST_MAIN(TestDoubleSpinBox)
#include "test_double_spin_box.moc"
