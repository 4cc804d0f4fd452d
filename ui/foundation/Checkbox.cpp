/*
 * Hands the parent to QCheckBox and sets up nothing else.
 */
#include "ui/foundation/Checkbox.h"

Checkbox::Checkbox(QWidget* parent)
    : QCheckBox(parent)
{
}
