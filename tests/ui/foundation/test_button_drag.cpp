#include "ui/foundation/ButtonDrag.h"

#include <QtTest>

// Where a dragged button goes, pointer position by pointer position.
class TestButtonDrag : public QObject
{
    Q_OBJECT

private slots:
    void follow_data()
    {
        QTest::addColumn<QRect>("bounds"); // left..right, top..bottom of the top-left corner
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("topLeft");
        // Pressed at global (110, 220) on a button at (10, 20): the grab
        // point stays 100, 200 from the corner.
        const QRect inside(QPoint(0, 0), QPoint(50, 60));
        QTest::newRow("inside") << inside << QPoint(130, 230) << QPoint(30, 30);
        QTest::newRow("at the press") << inside << QPoint(110, 220) << QPoint(10, 20);
        QTest::newRow("held at the lower bounds") << inside << QPoint(50, 150) << QPoint(0, 0);
        QTest::newRow("held at the upper bounds") << inside << QPoint(500, 500) << QPoint(50, 60);
        QTest::newRow("one axis held") << inside << QPoint(120, 900) << QPoint(20, 60);
        QTest::newRow("negative bounds")
            << QRect(QPoint(-7, -7), QPoint(-1, -1)) << QPoint(0, 0) << QPoint(-7, -7);
        // Bounds that cross: the upper one wins, whichever side the pointer is.
        const QRect crossed(QPoint(40, 40), QPoint(10, 10));
        QTest::newRow("crossed, pointer low") << crossed << QPoint(100, 200) << QPoint(10, 10);
        QTest::newRow("crossed, pointer high") << crossed << QPoint(400, 400) << QPoint(10, 10);
    }

    void follow()
    {
        QFETCH(QRect, bounds);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, topLeft);
        ButtonDrag drag;
        drag.setBounds(bounds.left(), bounds.right(), bounds.top(), bounds.bottom());
        QVERIFY(!drag.isDragging());
        drag.press(QPoint(110, 220), QPoint(10, 20));
        QVERIFY(drag.isDragging());
        QCOMPARE(drag.pressPosition(), QPoint(10, 20));
        QCOMPARE(drag.follow(pointer), topLeft);
        drag.release();
        QVERIFY(!drag.isDragging());
    }
};

QTEST_MAIN(TestButtonDrag)
#include "test_button_drag.moc"
