#include "connection.h"

#include "clock_options.h"
#include "program.h"
#include "wait.h"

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

ServerWait wait_for_server(int stop_signals, bool &tick) {
    tick = false;
    if (XPending(x_display) != 0)
        return SERVER_EVENTS;
    pollfd watched[2] = {{ConnectionNumber(x_display), POLLIN, 0}, {stop_signals, POLLIN, 0}};
    const int ready = wait_for_tick(watched, 2, interval, tick);
    if (ready > 0 && (watched[1].revents & POLLIN) != 0)
        return STOP_SIGNAL;
    return ready > 0 ? SERVER_EVENTS : TIME_OUT;
}
