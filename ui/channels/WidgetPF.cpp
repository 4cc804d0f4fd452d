/*
 * Builds a bare QWidget under the given parent, adding nothing.
 */
#include "ui/channels/WidgetPF.h"

WidgetPF::WidgetPF(QWidget* parent)
    : QWidget(parent)
{
}
