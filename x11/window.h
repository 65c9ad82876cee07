// The clock's windows: the main window, which the window manager manages,
// and the icon window inside it, which a dock takes over; and what the
// window manager reads from the main window.
#pragma once

#include <X11/Xlib.h>

// The visual and colormap, both windows at the size and place the geometry
// asks for, the close protocol, the hints, class and title, the command
// line, host and process id, the pens' colours and the taskbar icons; then
// the main window is mapped.  After open_display.
void init_window();

// True for the window manager's request to close the window.
bool is_close_request(const XEvent &event);

// With -title-time, the time as text ("Title 10:07") after the window's
// title, rewritten when the minute has changed since the last call;
// nothing without it.
void keep_time_in_title();
