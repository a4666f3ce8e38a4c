// What the window test in the guest asks of its X display beyond xdotool:
// a top-level window found by its whole title (xdotool matches patterns),
// and closed the way a close button asks (Debian 12's xdotool can only
// destroy a window, which no program takes for a request to quit).
//
//   x11-window find TITLE    prints the window's ID; exit 1 when there is none
//   x11-window close TITLE   sends it WM_DELETE_WINDOW; exit 1 when there is none
//
// The display is $DISPLAY's.

#include "X11Display.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "find") != 0 && std::strcmp(argv[1], "close") != 0)) {
        std::fprintf(stderr, "usage: %s find|close TITLE\n", argv[0]);
        return 2;
    }
    const X11Display display(qEnvironmentVariable("DISPLAY"));
    if (!display.isConnected()) {
        std::fprintf(stderr, "x11-window: cannot connect to the X display\n");
        return 2;
    }
    const std::uint32_t window = display.findWindow(QString::fromLocal8Bit(argv[2]));
    if (window == 0)
        return 1;
    if (std::strcmp(argv[1], "close") == 0)
        return display.requestClose(window) ? 0 : 1;
    std::printf("%u\n", window);
    return 0;
}
