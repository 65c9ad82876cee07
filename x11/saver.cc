#include "saver.h"

#include "clock_options.h"
#include "colours.h"
#include "connection.h"
#include "options.h"
#include "program.h"
#include "stop_signals.h"
#include "window_picture.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

Window target = None;
bool target_gone = false;
bool exposed = false;

// Errors about the window mean that it is gone (its end is on its way as
// DestroyNotify); the rest end the process as Xlib's own handler does.
int (*xlib_error_handler)(Display *, XErrorEvent *);

int note_error(Display *on, XErrorEvent *error) {
    if (error->resourceid == target &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        target_gone = true;
        return 0;
    }
    return xlib_error_handler(on, error);
}

// A window id as screen savers write it: decimal, or hexadecimal after
// 0x.  where names where it came from for the message.
Window read_window_id(const char *text, const char *where) {
    const bool hexadecimal = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *digits = hexadecimal ? text + 2 : text;
    char *end = nullptr;
    errno = 0;
    const unsigned long id = std::strtoul(digits, &end, hexadecimal ? 16 : 10);
    if (digits[0] < '0' || (digits[0] > '9' && !hexadecimal) || *end != '\0' || errno != 0 ||
        id == 0 || id > 0x1fffffff)
        fatal_error("%s \"%s\" is not a window id", where, text);
    return static_cast<Window>(id);
}

Window chosen_window() {
    if (window_id != nullptr)
        return read_window_id(window_id, "-window-id:");
    const char *from_saver = std::getenv("XSCREENSAVER_WINDOW");
    if (from_saver != nullptr && from_saver[0] != '\0')
        return read_window_id(from_saver, "XSCREENSAVER_WINDOW:");
    return root_window;
}

// Reads every event that has arrived.
void handle_events() {
    XEvent event;
    while (XPending(x_display) != 0) {
        XNextEvent(x_display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.window == target)
            resize_window_picture(event.xconfigure.width, event.xconfigure.height);
        else if (event.type == Expose && event.xexpose.window == target)
            exposed = true;
        else if (event.type == DestroyNotify && event.xdestroywindow.window == target)
            target_gone = true;
    }
}

}  // namespace

int run_saver() {
    const int signals = watch_stop_signals();
    open_display();
    target = chosen_window();
    xlib_error_handler = XSetErrorHandler(note_error);
    // Events first, then the size: a resize in between is not lost.
    XSelectInput(x_display, target, StructureNotifyMask | ExposureMask);
    XWindowAttributes attributes;
    XSync(x_display, False);
    if (target_gone || XGetWindowAttributes(x_display, target, &attributes) == 0 || target_gone)
        fatal_error("No window has the id 0x%lx", target);
    choose_visual_of(attributes);
    choose_pen_pixels();
    start_window_picture(target, None, attributes.width, attributes.height);

    while (!target_gone) {
        const bool whole = update_window_picture();
        if (exposed && !whole)
            show_whole_picture();
        exposed = false;
        XFlush(x_display);
        bool tick = false;
        const ServerWait woken = wait_for_server(signals, tick);
        if (woken == STOP_SIGNAL)
            break;
        if (woken == SERVER_EVENTS)
            handle_events();
    }

    free_window_picture();
    XCloseDisplay(x_display);
    close(signals);
    return 0;
}
