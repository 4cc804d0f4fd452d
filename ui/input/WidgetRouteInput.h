#pragma once

#include "ui/foundation/Widget.h"

#include <QList>
#include <QMap>

class WidgetRouteInputItem;

// The routing grid: twelve output rows by twenty source columns, and the
// three keyboard focus lists of the source modes (high level, low level,
// digital only). Values from the device arrive through the quiet setters.
class WidgetRouteInput : public Widget
{
    Q_OBJECT
public:
    explicit WidgetRouteInput(QWidget* parent);

    // channel 1..12; row is the channel's 28 routing bytes. Sends nothing.
    void setChannelRoute(int channel, const unsigned char* row);
    void refreshAll();
    // The low-priority source index the device reports or the user picks.
    void setSourceMode(int mode);

    int sourceMode() const { return m_sourceMode; }
    // The cells are made on the grid's first show or the first call that
    // needs one; until then the rows the device sends wait in the routing
    // table, which the cells show when made.
    void ensureCells();
    // The cells of the first rows (of 12) only, for building them a few
    // rows at a time.
    void ensureCellRows(int rows);
    bool cellsBuilt() const { return m_cellsBuilt; }
    // row 0..11: its cells in creation order (Hi-1, Low-1, ..., USB-R).
    QList<WidgetRouteInputItem*> rowCells(int row);
    const QList<QWidget*>& focusHigh();
    const QList<QWidget*>& focusLow();
    const QList<QWidget*>& focusDigital();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildCellRow(int r);

    QMap<int, QList<WidgetRouteInputItem*>> m_cells; // cells are children of the grid
    QList<QWidget*> m_focusHigh;
    QList<QWidget*> m_focusLow;
    QList<QWidget*> m_focusDigital;
    int m_sourceMode = 0;
    bool m_analogueOn = true;
    bool m_cellsBuilt = false;
};
