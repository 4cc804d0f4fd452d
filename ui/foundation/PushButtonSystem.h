#pragma once

#include "ui/foundation/PushButton.h"

// Ordinary command button; exists as its own class because the style
// sheets select command buttons by this name.
class PushButtonSystem : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonSystem(QWidget* parent = nullptr);
};
