#pragma once

#include <QColor>
#include <QSize>

class QFont;
class QRect;
class QPainter;
class QPushButton;
class QString;
class QStyleOptionButton;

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

// A push button's face as a sheet draws it, for buttons that show one of a
// few looks without carrying a sheet of their own: a switch then toggles by
// taking the other picture, where a new sheet would be parsed and polished
// again. A look is the button's class, its object name and a sheet; a hidden
// button of that class carrying that sheet draws its pictures (kept as
// StyledPictures), keyed by the state the sheet tells apart, the text, the
// size, the scale and the exact place between device pixels.

// The look for `sheet` on buttons like `button`, or -1 where its pictures
// cannot stand for the sheet (none given, properties set or selected on,
// a class no hidden copy can be made of): the button then carries the sheet.
int buttonLook(const QPushButton& button, const QString& sheet);
const QString& buttonLookSheet(int look);
// The font the look's sheet gives its buttons.
const QFont& buttonLookFont(int look);
// Where the look places a button's text and icon, for `option`.
QRect buttonLookContents(int look, const QStyleOptionButton& option);
// `option` is what the button gives its style to paint itself.
void paintButtonFace(QPainter& painter, int look, const QStyleOptionButton& option);
