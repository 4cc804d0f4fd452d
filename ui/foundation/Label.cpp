/*
 * Fills in labels that the caller has already created: both helpers style, caption and place the
 * widget, and neither shows it or takes ownership of it.
 */
#include "ui/foundation/Label.h"

#include "ui/foundation/StyleSheetRegistry.h"

Label::Label(QWidget* parent)
    : QLabel(parent)
{
}

void Label::init(Label* label, const QString& text, int x, int y, int w, int h, const QString& style)
{
    applyStyleSheet(label, style);
    label->setText(text);
    label->move(x, y);
    label->resize(w, h);
}

void initLabel(QLabel* label, const QString& text, QRect geometry, const QString& style)
{
    applyStyleSheet(label, style);
    label->setText(text);
    label->setGeometry(geometry);
}
