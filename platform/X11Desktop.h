#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <optional>

struct xcb_connection_t;

namespace platform
{

// A connection to the display, held while the program's own connections
// are made: an X server that no client is connected to resets, and a client
// connecting meanwhile is refused (Qt then aborts). Held from before the
// desktop is read until the application object is connected, the server
// always has a client between them.
class X11DisplayHold
{
public:
    // `display` as readX11Desktop takes it.
    explicit X11DisplayHold(const QByteArray& display = QByteArray());
    ~X11DisplayHold();
    X11DisplayHold(const X11DisplayHold&) = delete;
    X11DisplayHold& operator=(const X11DisplayHold&) = delete;

    // False where no X server answered.
    bool connected() const { return m_connection != nullptr; }
    void release();

private:
    xcb_connection_t* m_connection = nullptr;
};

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
