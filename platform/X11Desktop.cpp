/*
 * Talks to the X server through plain xcb, without Qt's own connection, to keep one client
 * connected and to read the default screen's size, work area and density. readX11Desktop() opens
 * and closes a connection of its own, so it neither needs nor disturbs an X11DisplayHold. A
 * missing server shows as an unconnected hold or an empty optional, and a missing property just
 * leaves its field at the default.
 */
#include "platform/X11Desktop.h"

#include <QByteArrayList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform
{

namespace
{

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Desktops write a few kilobytes of resources; this is far above any.
constexpr uint32_t kResourceLongs = 1 << 16;
constexpr char kWorkAreaAtom[] = "_NET_WORKAREA";

} // namespace

X11DisplayHold::X11DisplayHold(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    // xcb_connect() returns an object even on failure, and that object still has to be given back
    // with xcb_disconnect().
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    // The set-up reply has come: the server counts this client.
    m_connection = connection;
}

X11DisplayHold::~X11DisplayHold()
{
    release();
}

void X11DisplayHold::release()
{
    // The destructor calls this again after an explicit release; the null pointer makes that
    // second call do nothing.
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

int xftDpiOf(const QByteArray& resources)
{
    static const QByteArray key = QByteArrayLiteral("Xft.dpi:\t");
    int dpi = 0;
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QByteArray text = line.mid(key.size());
        bool ok = false;
        // "96" gives 96 here; "120.5" fails as an integer and is rounded to 121 below.
        int value = text.toInt(&ok);
        // Some desktops write a fraction.
        if (!ok)
            value = qRound(text.toDouble(&ok));
        // A line whose value is no number leaves the result of an earlier line standing.
        if (ok)
            dpi = value;
    }
    return std::max(dpi, 0);
}

std::optional<X11Desktop> readX11Desktop(const QByteArray& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection
        = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    // Set up before the error check, so that a failed connection is freed as well.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection))
        return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The screens can only be walked in order; a display named ":0.1" takes one step.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return std::nullopt;
    const xcb_screen_t* screen = screens.data;

    X11Desktop desktop;
    desktop.screen = QSize(screen->width_in_pixels, screen->height_in_pixels);
    desktop.millimetres = QSize(screen->width_in_millimeters, screen->height_in_millimeters);

    // Both requests go out before either answer is awaited.
    const xcb_intern_atom_cookie_t atomCookie
        = xcb_intern_atom(connection, true, uint16_t(std::strlen(kWorkAreaAtom)), kWorkAreaAtom);
    // The length counts 4-byte units, so this allows 256 KiB.
    const xcb_get_property_cookie_t resourcesCookie = xcb_get_property(
        connection, false, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kResourceLongs);
    const auto atom = owned(xcb_intern_atom_reply(connection, atomCookie, nullptr));
    const auto resources = owned(xcb_get_property_reply(connection, resourcesCookie, nullptr));
    if (resources && resources->format == 8 && resources->type == XCB_ATOM_STRING) {
        desktop.xftDpi
            = xftDpiOf(QByteArray(static_cast<const char*>(xcb_get_property_value(resources.get())),
                xcb_get_property_value_length(resources.get())));
    }
    // The atom exists once a window manager has named it. The first
    // desktop's area, as Qt takes it.
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const auto area = owned(xcb_get_property_reply(connection,
            xcb_get_property(connection, false, screen->root, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        // Four 32-bit values take 16 bytes; a shorter property would be read past its end.
        if (area && area->format == 32 && area->type == XCB_ATOM_CARDINAL
            && xcb_get_property_value_length(area.get()) >= 16) {
            const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(area.get()));
            desktop.workArea = QRect(int(value[0]), int(value[1]), int(value[2]), int(value[3]));
        }
    }
    return desktop;
}

} // namespace platform
