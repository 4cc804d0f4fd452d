#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <optional>

namespace platform
{

// What an X11 desktop says about the screen a new window opens on, read
// before the application object connects: the root window's size, its size
// in millimetres, the work area the window manager leaves beside its panels,
// and the density the desktop set.
struct X11Desktop {
    QSize screen; // pixels
    QSize millimetres;
    QRect workArea; // empty where no window manager sets one
    int xftDpi = 0; // 0 where the desktop set none
};

// Reads the display named by `display` (DISPLAY where empty) over a
// connection of its own, in two round trips after the connection's set-up;
// nothing where no X server answers.
std::optional<X11Desktop> readX11Desktop(const QByteArray& display = QByteArray());

// The Xft.dpi resource of a RESOURCE_MANAGER text, read as Qt's X11 plugin
// reads it: a number after "Xft.dpi:" and a tab, rounded to a whole one,
// the last such line winning; 0 where none is (Qt then takes the density
// from the screen's millimetres).
int xftDpiOf(const QByteArray& resources);

} // namespace platform
