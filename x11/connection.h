// The connection to the X server, and its default screen.
#pragma once

#include <X11/Xlib.h>

extern Display *x_display;
extern int screen_number;  // the default screen's
extern Window root_window;  // of the default screen

// Connects to the display that -display names, or else DISPLAY; without a
// server the process ends with status 1 and "Cannot connect to X server".
void open_display();
