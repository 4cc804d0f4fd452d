#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QWidget;

// Whether the texts a user sees show whole. Each text is drawn the way its
// widget draws it (same font, box and alignment) onto a larger surface, and
// the pixels its glyphs ink are compared with the room the widget leaves it:
// the box inside its border, cut further by every ancestor that clips it.
// A line's ascent plus descent would overstate the height (the CJK font's
// line is 1.45 em), so only the ink counts.

// The rectangle the glyphs of text ink when drawn into box with alignment,
// in box's coordinates and logical pixels, rasterised at pixel ratio dpr
// (0: the screen's); null for a text that inks nothing.
QRect inkRect(const QFont& font, const QRect& box, int alignment, const QString& text, qreal dpr = 0);

// The same for a text drawn with its baseline starting at baseline.
QRect inkRectAt(const QFont& font, const QPoint& baseline, const QString& text, qreal dpr = 0);

// The problems of every text shown under root (root included, hidden
// widgets skipped), one line each: "class 'text' ink (x,y w x h) outside
// room (x,y w x h)". Texts in except are not the program's own and are
// skipped.
QStringList textFitProblems(QWidget* root, const QStringList& except = {});

// The problems of one widget's texts (all items of a combo box).
QStringList textFitProblemsOf(QWidget* widget);
