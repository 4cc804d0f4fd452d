// No window builds this; the gallery shows it (page "older-channels").
#include "ui/older/WidgetPF.h"

WidgetPF::WidgetPF(QWidget* parent)
    : QWidget(parent)
{
}
