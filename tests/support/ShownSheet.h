#pragma once

#include "ui/foundation/PushButton.h"

#include <QString>
#include <QWidget>

// The sheet a widget shows: its own, or the look an own push button paints
// without carrying it.
inline QString shownSheet(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const PushButton*>(widget))
        return button->lookSheet();
    return widget->styleSheet();
}
