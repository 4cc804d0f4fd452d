#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;
class QPen;

// The two window-sized backgrounds of the dark theme: the main window's
// (title bar, pages, strip area) and a channel page's panels. Gradients and
// lines, so they are drawn rather than decoded: a picture of them would be
// decoded at its own size, scaled on every paint, and above 1x taken from a
// file four times larger.
enum class ThemeBackground { Window, ChannelPage };

// The size each is designed at; a widget of another size shows it stretched.
QSize themeBackgroundDesignSize(ThemeBackground kind);

// Draws the background in its design size's coordinates (the painter maps
// them to the target), every gradient at full resolution; what the window
// shows of its own is within two levels of this (see fillThemeBackground).
void paintThemeBackground(QPainter& painter, ThemeBackground kind);

// Paints the background over a widget of `size` logical pixels, stretched
// from the design size, only over `exposed` (logical; null: all). The
// window's body is a picture of a sixteenth of its pixels (see
// ThemeBackground.cpp) and its details are drawn on each paint: nothing the
// size of the window is kept, and a resize costs no pixmap of a passing
// size. A channel page's, a few translucent rounded panels, is drawn on each
// paint, which costs about what blending a picture of it would and keeps
// nothing (at 2x a picture of it would be 7.8 MB). GUI thread only.
void fillThemeBackground(
    QPainter& painter, ThemeBackground kind, const QSize& size, qreal ratio, const QRect& exposed = QRect());

// The background for a widget of `size` logical pixels at device pixel
// ratio `ratio` as one picture, as fillThemeBackground paints it, in as many
// pixels as the screen shows. The last one of each kind is kept; a new size
// draws it again. GUI thread only.
const QPixmap& themeBackgroundPixmap(ThemeBackground kind, const QSize& size, qreal ratio);

// Strokes the outline of a rounded rectangle as QPainter::drawRoundedRect
// with pen and no brush does, pixel for pixel; where its straight sides
// fall on whole device pixels, they are filled rather than stroked.
void strokeRoundedOutline(QPainter& painter, const QRectF& rect, qreal radius, const QPen& pen);

// How often a background has been drawn, for the tests.
int themeBackgroundDraws();
