#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct xcb_connection_t;

// A client of an X server that does for a test what a window manager's close
// button does: it finds a top-level window by its title and asks the
// window's owner to close it. It also reads what a window manager reads.
class X11Display {
public:
    // Connects to `display` (e.g. ":94"); see isConnected().
    explicit X11Display(const QString &display);
    ~X11Display();
    X11Display(const X11Display &) = delete;
    X11Display &operator=(const X11Display &) = delete;

    bool isConnected() const;

    // A top-level window whose whole title is `title`, or 0.
    std::uint32_t findWindow(const QString &title) const;

    // The window's title as a window manager shows it.
    QString windowTitle(std::uint32_t window) const;
    // The instance and class names of the window's WM_CLASS.
    QStringList windowClass(std::uint32_t window) const;

    // Sends WM_DELETE_WINDOW, the request a close button makes.
    bool requestClose(std::uint32_t window) const;

private:
    std::uint32_t atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
};
