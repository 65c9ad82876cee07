#include "connection.h"

#include "clock_options.h"
#include "program.h"

#include <cstdio>

Display *x_display;
int screen_number;
Window root_window;

void open_display() {
    // Xlib falls back on DISPLAY when no name, or an empty one, is given,
    // and names the display it tried in the same way.
    x_display = XOpenDisplay(display_name);
    if (x_display == nullptr) {
        std::fprintf(stderr, "\nCannot connect to X server [%s]\n\n", XDisplayName(display_name));
        end_process(1);
    }
    screen_number = DefaultScreen(x_display);
    root_window = RootWindow(x_display, screen_number);
}
