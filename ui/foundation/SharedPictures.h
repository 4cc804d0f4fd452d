#pragma once

#include <QColor>
#include <QSize>

class QPainter;

// Pictures many widgets of a page show alike, drawn once per look, size,
// scale and place between device pixels (at a fractional scale a widget lies
// between them, and a sheet spreads each edge over two), shared by every
// widget that shows them, and laid one to one on the device's pixels. A sheet
// draws the same for every widget on every paint, the largest share of a
// page's repaint. GUI thread only.

// The rounded, framed panel of the numeric edits and the drop-down lists,
// where a box's sheet gives it as colours (qproperty-panelColor,
// -frameColor, -frameRadius, with a transparent 1-pixel border keeping its
// room); drawn by the sheet engine from the same colours.
void paintFramedPanel(
    QPainter& painter, const QSize& size, const QColor& panel, const QColor& frame, int radius);
