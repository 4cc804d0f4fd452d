#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// The rounded, framed panel of the numeric edits and the drop-down lists:
// a sheet draws its rounded path for every box on every paint, the largest
// share of a page's repaint. A box whose sheet gives the panel as colours
// (qproperty-panelColor, -frameColor, -frameRadius, with a transparent
// 1-pixel border keeping its room) paints this picture instead. It is drawn
// by the sheet engine from the same colours, once per look, size and scale,
// and shared by every box that shows it. GUI thread only.
const QPixmap& framedPanel(
    const QSize& size, qreal ratio, const QColor& panel, const QColor& frame, int radius);
