#pragma once

#include "ui/foundation/PushButton.h"

#include <QRect>
#include <QString>

// Plain button of the window controls: the dialogs' close button and the
// title bar's window buttons. Style sheets select it by this class name.
class PushButtonTitle : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonTitle(QWidget* parent = nullptr);

    // Text, position, size, then the style text.
    static void init(
        PushButtonTitle* button, const QString& text, int x, int y, int w, int h, const QString& styleSheet);
    // Style text, text, then geometry.
    static void init(PushButtonTitle* button, const QString& text, QRect geometry, const QString& styleSheet);
};
