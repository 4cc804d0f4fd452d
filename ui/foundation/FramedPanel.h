#pragma once

#include <QColor>
#include <QSize>

class QPainter;

// The rounded, framed panel of the numeric edits and the drop-down lists:
// a sheet draws its rounded path for every box on every paint, the largest
// share of a page's repaint. A box whose sheet gives the panel as colours
// (qproperty-panelColor, -frameColor, -frameRadius, with a transparent
// 1-pixel border keeping its room) paints it with this instead, from a
// picture drawn by the sheet engine from the same colours, once per look,
// size, scale and place between device pixels (at a fractional scale a box
// lies between them, and the sheet spreads each edge over two), and shared
// by every box that shows it. GUI thread only.
void paintFramedPanel(
    QPainter& painter, const QSize& size, const QColor& panel, const QColor& frame, int radius);
