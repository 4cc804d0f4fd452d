/*
 * Only forwards the parent; looks, painting and clicks are PushButton's.
 */
#include "ui/foundation/PushButtonSystem.h"

PushButtonSystem::PushButtonSystem(QWidget* parent)
    : PushButton(parent)
{
}
