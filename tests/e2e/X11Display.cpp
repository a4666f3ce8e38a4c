#include "X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// xcb hands out replies allocated with malloc.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Window titles are short; this is how many 32-bit units of one we read.
constexpr std::uint32_t kTitleLongs = 256;
} // namespace

X11Display::X11Display(const QString &display)
{
    int screenNumber = 0;
    m_connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem > 0)
        m_root = screens.data->root;
}

X11Display::~X11Display()
{
    // xcb_connect never returns null; a failed connection must be freed too.
    xcb_disconnect(m_connection);
}

bool X11Display::isConnected() const
{
    return xcb_connection_has_error(m_connection) == 0 && m_root != 0;
}

std::uint32_t X11Display::atom(const char *name) const
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

QString X11Display::windowTitle(std::uint32_t window) const
{
    for (const std::uint32_t property : {atom("_NET_WM_NAME"), std::uint32_t{XCB_ATOM_WM_NAME}}) {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLongs);
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
        if (!reply || reply->format != 8)
            continue;
        const int length = xcb_get_property_value_length(reply.get());
        if (length > 0)
            return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
    }
    return {};
}

QStringList X11Display::windowClass(std::uint32_t window) const
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kTitleLongs);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    // Two strings, each ending in a NUL.
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    QStringList names;
    for (const QByteArray &name : value.split('\0'))
        names << QString::fromLocal8Bit(name);
    if (value.endsWith('\0'))
        names.removeLast();
    return names;
}

std::uint32_t X11Display::findWindow(const QString &title) const
{
    if (!isConnected())
        return 0;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        if (windowTitle(children[i]) == title)
            return children[i];
    }
    return 0;
}

bool X11Display::requestClose(std::uint32_t window) const
{
    if (!isConnected() || window == 0)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // xcb always sends 32 bytes from this pointer; the struct is exactly that.
    static_assert(sizeof(message) == 32);
    // Waited for, not only flushed: a client that disconnects right after
    // flushing may have its last requests dropped by the server unread,
    // which lost about one close request in three on Xvfb.
    const xcb_void_cookie_t sent = xcb_send_event_checked(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char *>(&message));
    const Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, sent));
    return !error;
}
