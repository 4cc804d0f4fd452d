#pragma once

#include <QMap>
#include <QString>

class QWidget;

// Key (a style-sheet file's base name) to style-sheet text. Filled once at
// start-up, before any other thread runs; read by the GUI thread only.
// Looking up a missing key with operator[] inserts an empty text on purpose:
// an empty sheet lets a widget fall back to what its parents give it.
extern QMap<QString, QString> styleSheetMap;

void loadStyleSheets();
void loadStyleSheetFolders(const QString& folder);

// Sets the sheet only when it differs from the widget's own. Qt re-parses
// and re-polishes on every call, even for the same text, and clearing an
// already empty sheet re-polishes the widget's whole subtree.
void applyStyleSheet(QWidget* widget, const QString& sheet);
