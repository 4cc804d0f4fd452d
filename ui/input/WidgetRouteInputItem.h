#pragma once

#include "ui/foundation/Widget.h"
#include "ui/input/RoutingTable.h"

#include <QColor>

class LineEditNum;
class PushButtonSwitch;

// One cell of the routing grid: the level of one input source on one
// output. The cell edits one byte of its row in the routing table; the
// routed bit comes from the device and decides whether the level can be
// edited. Every accepted level sends the whole row.
class WidgetRouteInputItem : public Widget
{
    Q_OBJECT
public:
    using Row = unsigned char[kRouteRowBytes];

    WidgetRouteInputItem(Row* table, int rowByte, int row, int columnPair, int x, int y, int w, int h,
        const QString& style, QWidget* parent);

    // Quiet: shows the cell's byte, sends nothing.
    void refresh();
    void sendRow();

    LineEditNum* lineEdit() const { return m_lineEdit; }
    // The on/off switch of the routed bit, hidden; made on first call.
    PushButtonSwitch* chooseSwitch();
    // What the row's look gives the cell's background.
    QColor background() const { return m_background; }
    int rowByte() const { return m_rowByte; }
    int row() const { return m_row; }

public slots:
    void on_chooseChanged();
    void on_lineEditChanged(float value);

protected:
    // The grid paints every cell's background at once.
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned char& cell() const { return m_table[m_row][m_rowByte]; }
    void logRow() const;

    LineEditNum* m_lineEdit = nullptr;
    PushButtonSwitch* m_switch = nullptr; // see chooseSwitch()
    Row* m_table = nullptr; // not owned: the routing table
    int m_rowByte = 0;
    int m_row = 0;
    QColor m_background;
};
