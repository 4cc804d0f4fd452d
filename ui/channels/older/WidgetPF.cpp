// No window builds this; the gallery shows it (page "older-channels").
#include "ui/channels/older/WidgetPF.h"

WidgetPF::WidgetPF(QWidget* parent)
    : QWidget(parent)
{
}
