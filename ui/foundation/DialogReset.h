#pragma once

#include "ui/foundation/Dialog.h"

#include <QString>

// The program's message and confirmation box. Callers add the message
// labels and buttons as children, then init() and run it.
class DialogReset : public Dialog
{
    Q_OBJECT
public:
    explicit DialogReset(QWidget* parent = nullptr);

    // x and y are accepted for the callers' sake and not applied: the box is
    // shown where the framework places an unpositioned dialog.
    void init(const QString& title, int x, int y, int width, int height);
};
