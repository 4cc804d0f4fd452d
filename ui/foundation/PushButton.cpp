#include "ui/foundation/PushButton.h"

#include "ui/foundation/StyleSheetRegistry.h"

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void initButton(QPushButton* button, const QString& text, int x, int y, int w, int h, const QString& style)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    applyStyleSheet(button, style);
}
