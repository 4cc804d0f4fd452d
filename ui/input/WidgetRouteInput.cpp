/*
 * Lays out the level cells over the shared routing table and manages their focus order, enabled
 * state and backgrounds. A row from the device is copied into the table whether or not its cells
 * exist; cells read the table when they are built or refreshed, and their change signals leave as
 * the grid's own. Rows are built in order on demand, and the focus lists are handed over once the
 * last row is done. The source mode selects the list to load and whether the analogue cells are
 * enabled.
 */
#include "ui/input/WidgetRouteInput.h"

#include "communication/RequestData.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInputItem.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>

namespace
{
constexpr int kGridWidthPx = 1200;
constexpr int kGridHeightPx = 336;
constexpr int kRowPitchPx = 28;
constexpr int kCellWidthPx = 54;
constexpr int kCellHeightPx = 27;
// Six pairs of 55 pixels make 330, so the Hi columns fill 0..329 and Low-1 starts right after
// them.
constexpr int kLowColumnX = 330; // Low-1; Hi-n sits this far to its left
constexpr int kColumnPitchPx = 55;
constexpr int kAnaloguePairs = 6;
constexpr int kColumnPairs = 14;

// Source groups in which the device takes the low-priority source index.
bool groupFollowsSource(int group)
{
    return group == 1 || group == 2;
}
} // namespace

WidgetRouteInput::WidgetRouteInput(QWidget* parent)
    : Widget(parent)
{
    resize(kGridWidthPx, kGridHeightPx);
    // 240 level edits in two looks: the grid carries both once.
    shareStyleSheets(
        this, { QStringLiteral("WidgetRouteLineEdit_OFF"), QStringLiteral("WidgetRouteLineEdit_ON") });
    // A click that reaches the grid found no cell to edit (the cell is
    // grey): the grid takes the focus, so the keys typed next edit nothing.
    setFocusPolicy(Qt::ClickFocus);
    resetRoutingTable();
    // Stored now, empty, so the window's bottom edits are appended to them;
    // the cells go in front when they are made.
    UIGlobalConfig* focus = UIGlobalConfig::instance();
    focus->setFocusList(ROUTE_FOCUS_HIGH, {});
    focus->setFocusList(ROUTE_FOCUS_LOW, {});
    focus->setFocusList(ROUTE_FOCUS_DIGITAL, {});
    focus->loadMainList(m_sourceMode);
}

void WidgetRouteInput::ensureCells()
{
    ensureCellRows(kRouteRows);
}

void WidgetRouteInput::ensureCellRows(int rows)
{
    if (m_cellsBuilt)
        return;
    // Rows are built without gaps, so the count is also the index of the next row: with 3 rows
    // present, a call for 6 builds rows 3, 4 and 5, and a call for 2 builds nothing.
    while (m_cells.size() < qMin(rows, kRouteRows))
        buildCellRow(m_cells.size());
    if (m_cells.size() < kRouteRows)
        return;
    // Set before the lists are handed over and never cleared, so the edits are prepended just
    // once.
    m_cellsBuilt = true;
    UIGlobalConfig* focus = UIGlobalConfig::instance();
    focus->prependToList(ROUTE_FOCUS_HIGH, m_focusHigh);
    focus->prependToList(ROUTE_FOCUS_LOW, m_focusLow);
    focus->prependToList(ROUTE_FOCUS_DIGITAL, m_focusDigital);
    focus->loadMainList(m_sourceMode);
}

void WidgetRouteInput::buildCellRow(int r)
{
    // The look changes every two rows: 0 and 1 take the first, 2 and 3 the second, 4 and 5 the
    // first again.
    const QString style = styleSheetMap[(r / 2) % 2 == 0 ? QStringLiteral("WidgetRouteInputItem_1")
                                                         : QStringLiteral("WidgetRouteInputItem_2")];
    const int y = kRowPitchPx * r;
    QList<WidgetRouteInputItem*> cells;
    int next = 0;
    auto makeCell = [&](int pair, int x) {
        // Cells must be made in the order of kRouteSourceColumn, since next only counts calls: the
        // third cell made is Hi-2 and gets row byte 1.
        auto* cell = new WidgetRouteInputItem(routingTable, kRouteSourceColumn[next++], r, pair, x, y,
            kCellWidthPx, kCellHeightPx, style, this);
        connect(cell, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        cells.append(cell);
        return cell;
    };
    for (int i = 0; i < kColumnPairs; ++i) {
        // For i = 5, x0 is 605, giving Low-6 at 605 and Hi-6 at 275; the first digital cell, i =
        // 6, follows at 660.
        const int x0 = kLowColumnX + kColumnPitchPx * i;
        if (i < kAnaloguePairs) {
            WidgetRouteInputItem* hi = makeCell(i, x0 - kLowColumnX);
            WidgetRouteInputItem* low = makeCell(i, x0);
            m_focusHigh.append(hi->lineEdit());
            m_focusLow.append(low->lineEdit());
        } else {
            WidgetRouteInputItem* digital = makeCell(i, x0);
            // A digital edit belongs to all three lists, so it can be reached in every source
            // mode.
            m_focusHigh.append(digital->lineEdit());
            m_focusLow.append(digital->lineEdit());
            m_focusDigital.append(digital->lineEdit());
        }
    }
    // The source mode may have been set before this row existed, so the new cells take the state
    // it left.
    for (int i = 0; i < kRouteAnalogueCells && i < cells.size(); ++i)
        cells.at(i)->setEnabled(m_analogueOn);
    // Qt does not show a child added to a parent that is already visible; before the first show,
    // the parent's own show brings the cells up.
    const bool shown = isVisible();
    for (WidgetRouteInputItem* cell : qAsConst(cells)) {
        fitLateChild(cell);
        if (shown)
            cell->show();
    }
    // Inserted last: a row is listed only once it is whole.
    m_cells.insert(r, cells);
}

QList<WidgetRouteInputItem*> WidgetRouteInput::rowCells(int row)
{
    ensureCells();
    // A row outside 0..11 gives an empty list.
    return m_cells.value(row);
}

const QList<QWidget*>& WidgetRouteInput::focusHigh()
{
    ensureCells();
    return m_focusHigh;
}

const QList<QWidget*>& WidgetRouteInput::focusLow()
{
    ensureCells();
    return m_focusLow;
}

const QList<QWidget*>& WidgetRouteInput::focusDigital()
{
    ensureCells();
    return m_focusDigital;
}

void WidgetRouteInput::showEvent(QShowEvent* event)
{
    // The cells are made before the base class handles the event.
    ensureCells();
    Widget::showEvent(event);
}

void WidgetRouteInput::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    QPainter painter(this);
    for (const QList<WidgetRouteInputItem*>& cells : qAsConst(m_cells)) {
        for (WidgetRouteInputItem* cell : cells) {
            // A level typed repaints one cell, not 240.
            if (!cell->isHidden() && event->region().intersects(cell->geometry()))
                painter.fillRect(cell->geometry(), cell->background());
        }
    }
}

void WidgetRouteInput::setChannelRoute(int channel, const unsigned char* row)
{
    if (channel < 1 || channel > kRouteRows || !row)
        return;
    // The table is written even when the row has no cells yet; the lookup below then yields an
    // empty list and nothing is refreshed.
    std::memcpy(routingTable[channel - 1], row, kRouteRowBytes);
    for (WidgetRouteInputItem* cell : m_cells.value(channel - 1))
        cell->refresh();
}

void WidgetRouteInput::refreshAll()
{
    for (const QList<WidgetRouteInputItem*>& cells : qAsConst(m_cells)) {
        for (WidgetRouteInputItem* cell : cells)
            cell->refresh();
    }
}

void WidgetRouteInput::setSourceMode(int mode)
{
    const int group = activeSourceGroup();
    qDebug() << "优先级" << group << "高低电平" << mode;
    // In other groups the index is dropped and the previous mode stays in force.
    if (!groupFollowsSource(group))
        return;
    // Anything but 0 or 1, negative values included, becomes 2, the digital-only mode.
    const int m = (mode == 0 || mode == 1) ? mode : 2;
    // The list is reloaded only on a real change, so a repeated report of the same mode leaves it
    // alone.
    if (m != m_sourceMode) {
        m_sourceMode = m;
        UIGlobalConfig::instance()->loadMainList(m);
    }
    // The cell, not its edit: an edit its routed bit disabled stays disabled.
    m_analogueOn = m != 2;
    for (const QList<WidgetRouteInputItem*>& cells : qAsConst(m_cells)) {
        for (int i = 0; i < kRouteAnalogueCells && i < cells.size(); ++i)
            cells.at(i)->setEnabled(m_analogueOn);
    }
}

void WidgetRouteInput::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}
