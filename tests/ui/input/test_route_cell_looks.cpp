#include "tests/support/ProgramState.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteInputItem.h"

#include <QtTest>
#include <cstring>

// The grid carries its cells' level looks once; a cell looks as if its edit
// had set its own sheet, routed or not, in either column colour.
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
};

QTEST_MAIN(TestRouteCellLooks)
#include "test_route_cell_looks.moc"
