#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// Key (a style-sheet file's base name) to style-sheet text. Filled once at
// start-up, before any other thread runs; read by the GUI thread only.
// Looking up a missing key with operator[] inserts an empty text on purpose:
// an empty sheet lets a widget fall back to what its parents give it.
extern QMap<QString, QString> styleSheetMap;

// Both load every sheet with its border-image cuts for the pictures Qt
// takes on this screen (see borderImageCutsAt).
void loadStyleSheets();
void loadStyleSheetFolders(const QString& folder);

// The file Qt takes for a style sheet's picture at a whole ratio:
// "a/b.png" at 2 is "a/b@2x.png".
QString pictureFileAt(const QString& file, int ratio);

// A sheet for pictures taken at ratio. Qt reads a border-image's cuts in
// the pixels of the file it took, so where a picture's "@2x" file is taken
// the cuts that slice its 1x frame are doubled to slice the same frame.
// Pictures without a file at that ratio keep their cuts.
QString borderImageCutsAt(const QString& sheet, int ratio);

// Sets the sheet only when it differs from the widget's own. Qt re-parses
// and re-polishes on every call, even for the same text, and clearing an
// already empty sheet re-polishes the widget's whole subtree.
// A panel sets no sheet of its own for a text it shares (see below).
void applyStyleSheet(QWidget* widget, const QString& sheet);

// Qt parses and keeps a sheet for every widget that sets one, even when
// hundreds set the same text. A panel with many children of one look carries
// that look once: a descendant whose sheet would be one of these texts, with
// no sheet of its own between it and the panel, sets none and inherits it.
// Only for texts whose selectors match nothing else in the panel that would
// then look different. Call before the children take their looks; a later
// call adds its texts to those the panel carries (a row can share its own
// children's look on its panel) and changes nothing for texts it has.
void shareStyleSheets(QWidget* panel, const QStringList& keys);
