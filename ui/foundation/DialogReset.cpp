#include "ui/foundation/DialogReset.h"

DialogReset::DialogReset(QWidget* parent)
    : Dialog(parent)
{
}

void DialogReset::init(const QString& title, int x, int y, int width, int height)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(width, height);
    initFrame();
    setTitle(title);
}
