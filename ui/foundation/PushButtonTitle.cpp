/*
 * Both init overloads set text, geometry and look, one from four numbers and one from a QRect.
 * Neither connects anything, so a click is heard through the framework's clicked signal.
 */
#include "ui/foundation/PushButtonTitle.h"

PushButtonTitle::PushButtonTitle(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonTitle::init(
    PushButtonTitle* button, const QString& text, int x, int y, int w, int h, const QString& styleSheet)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->showLook(styleSheet);
}

void PushButtonTitle::init(
    PushButtonTitle* button, const QString& text, QRect geometry, const QString& styleSheet)
{
    button->showLook(styleSheet);
    button->setText(text);
    button->setGeometry(geometry);
}
