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
    // row 0..11: its cells in creation order (Hi-1, Low-1, ..., USB-R).
    QList<WidgetRouteInputItem*> rowCells(int row) const { return m_cells.value(row); }
    const QList<QWidget*>& focusHigh() const { return m_focusHigh; }
    const QList<QWidget*>& focusLow() const { return m_focusLow; }
    const QList<QWidget*>& focusDigital() const { return m_focusDigital; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMap<int, QList<WidgetRouteInputItem*>> m_cells; // cells are children of the grid
    QList<QWidget*> m_focusHigh;
    QList<QWidget*> m_focusLow;
    QList<QWidget*> m_focusDigital;
    int m_sourceMode = 0;
};
