// The connection to the X server, and its default screen.
#pragma once

#include <X11/Xlib.h>

extern Display *x_display;
extern int screen_number;  // the default screen's
extern Window root_window;  // of the default screen

// Connects to the display that -display names, or else DISPLAY; without a
// server the process ends with status 1 and "Cannot connect to X server".
void open_display();

// What ended a wait of a clock's loop.
enum ServerWait { STOP_SIGNAL, TIME_OUT, SERVER_EVENTS };

// Waits for events from the server (at once when Xlib has read some
// already, which the connection's descriptor does not show), a stop signal
// on the descriptor stop_signals (-1: none), or until just after the next
// tick of the interval (wait.h), whose coming tick tells.  An interrupted
// wait counts as the time-out.
ServerWait wait_for_server(int stop_signals, bool &tick);
