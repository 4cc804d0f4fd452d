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

    // A 315 x 130 box titled "  提示" holding one centred line of text in the
    // message look, textHeight tall at y 72; the caller runs or shows it.
    static DialogReset* textBox(QWidget* parent, const QString& text, int textHeight = kTextHeightPx);

    static constexpr int kTextHeightPx = 17;
};
