// quadrix-x: shows the clock in an X11 window, or as an icon window for a
// dock, keeps it current on the wall clock's multiples of the interval,
// and quits when the window manager asks the window to close.  With -root
// it draws the desktop background instead (root.cc), with -tray an icon in
// the system tray (tray.cc), with -saver or -window-id a window of another
// program (saver.cc).

#include "clock_options.h"
#include "connection.h"
#include "options.h"
#include "program.h"
#include "root.h"
#include "saver.h"
#include "tray.h"
#include "window.h"
#include "window_picture.h"

#include <X11/Xlib.h>

namespace {

bool exposed = false;
bool running = true;
XEvent event;

// Reads every event that has arrived.
void handle_events() {
    while (XPending(x_display) != 0) {
        XNextEvent(x_display, &event);
        if (event.type == ConfigureNotify)
            resize_window_picture(event.xconfigure.width, event.xconfigure.height);
        else if (event.type == Expose)
            exposed = true;
        else if (is_close_request(event))
            running = false;
    }
}

}  // namespace

int main(int argc, char **argv) {
    start_program(argc, argv);
    parse_options(argc, argv);
    if (root_mode)
        return run_root();
    if (saver_mode)
        return run_saver();
    if (tray_mode)
        return run_tray();
    open_display();
    init_window();

    while (running) {
        // A new pixmap is drawn and copied whole; otherwise only what
        // changed is sent, and an Expose gets the whole picture again.
        const bool whole = update_window_picture();
        if (exposed && !whole)
            show_whole_picture();
        exposed = false;
        keep_time_in_title();

        XFlush(x_display);
        // Whatever has arrived is read and the clock is brought up to date.
        bool tick = false;
        if (wait_for_server(-1, tick) == TIME_OUT)
            continue;
        handle_events();
    }

    free_window_picture();
    XCloseDisplay(x_display);
    return 0;
}
