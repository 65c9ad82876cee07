// The clock as the main window's icon for taskbars and window switchers:
// _NET_WM_ICON holds the face at a few sizes in the clock's colours.
#pragma once

#include <X11/Xlib.h>

// The icons go on window, in the pens' colours; after choose_pen_pixels.
void init_icons(Window window);

// Draws the icons for the time and rewrites the property when one of them
// has changed since the last time; nothing before init_icons.
void update_icons(int hour, int minute, int second);
