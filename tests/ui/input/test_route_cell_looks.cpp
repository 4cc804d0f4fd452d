#include "tests/support/ProgramState.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/Widget.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteInputItem.h"

#include <QtTest>
#include <cstring>

// The grid carries its cells' level looks once and paints their row
// backgrounds; a cell looks as if its edit had set its own sheet, routed or
// not, in either column colour, and its background as its row sheet would.
class TestRouteCellLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyleSheets(); }

    void cellsLookAsTheirOwnSheetWould_data()
    {
        QTest::addColumn<bool>("routed");
        QTest::newRow("routed") << true;
        QTest::newRow("not routed") << false;
    }

    void cellsLookAsTheirOwnSheetWould()
    {
        QFETCH(bool, routed);
        resetProgramState();
        WidgetRouteInput grid(nullptr); // starts from a cleared table
        std::memset(routingTable, routed ? (kRouteRoutedBit | 40) : 40, sizeof routingTable);
        grid.ensureCells();
        const QList<WidgetRouteInputItem*> cells = grid.findChildren<WidgetRouteInputItem*>();
        QVERIFY(cells.size() >= 4);
        int amber = 0;
        for (WidgetRouteInputItem* cell : cells.mid(0, 4)) {
            cell->refresh();
            LineEditNum* edit = cell->lineEdit();
            QCOMPARE(edit->styleSheet(), QString());
            const bool isAmber = edit->objectName() == QStringLiteral("routeLevelOn");
            amber += isAmber ? 1 : 0;
            QWidget holder;
            LineEditNum alone(&holder);
            alone.setObjectName(edit->objectName());
            alone.resize(edit->size());
            alone.setStyleSheet(styleSheetMap[isAmber ? QStringLiteral("WidgetRouteLineEdit_ON")
                                                      : QStringLiteral("WidgetRouteLineEdit_OFF")]);
            alone.setText(edit->text());
            alone.setEnabled(edit->isEnabled());
            QCOMPARE(edit->isEnabled(), routed);
            QCOMPARE(edit->grab().toImage(), alone.grab().toImage());
        }
        QVERIFY(amber > 0 && amber < 4);
    }

    void cellBackgroundsAsTheirRowSheet_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("look");
        QTest::newRow("CH1") << 0 << "WidgetRouteInputItem_1";
        QTest::newRow("CH3") << 2 << "WidgetRouteInputItem_2";
        QTest::newRow("CH12") << 11 << "WidgetRouteInputItem_2";
    }

    void cellBackgroundsAsTheirRowSheet()
    {
        QFETCH(int, row);
        QFETCH(QString, look);
        resetProgramState();
        QWidget holder;
        WidgetRouteInput grid(&holder);
        grid.ensureCells();
        const QImage shown = grid.grab().toImage();
        // Qt's own painting of the row sheet, on a panel of the cell's base.
        Widget reference(&holder);
        reference.resize(grid.rowCells(row).first()->size());
        reference.setStyleSheet(
            styleSheetMap[look].replace(QStringLiteral("WidgetRouteInputItem"), QStringLiteral("Widget")));
        const QImage expected = reference.grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        for (WidgetRouteInputItem* cell : grid.rowCells(row)) {
            // The top edge and the corners: the level's text lies between.
            const QRect cellPixels(cell->geometry().topLeft() * ratio, cell->size() * ratio);
            for (const QPoint at : { QPoint(0, 0), QPoint(cellPixels.width() - 1, 0),
                     QPoint(cellPixels.width() / 2, 0), QPoint(0, cellPixels.height() - 1),
                     QPoint(cellPixels.width() - 1, cellPixels.height() - 1) }) {
                QCOMPARE(shown.pixelColor(cellPixels.topLeft() + at), expected.pixelColor(at));
            }
        }
    }
};

QTEST_MAIN(TestRouteCellLooks)
#include "test_route_cell_looks.moc"
