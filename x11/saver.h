// quadrix-x -saver and -window-id: the clock in a window of another
// program, such as a screen saver's or an embedder's.
#pragma once

// Draws the clock into the window that -window-id names, else the one in
// XSCREENSAVER_WINDOW, else the root window, at its size and following
// its resizes, until SIGTERM or SIGINT or the window's end, and returns
// the exit status, 0.  The window stays its owner's: the clock sets no
// property on it and makes no window of its own.  An id that is not a
// number, or names no window, ends the process with status 1 and a
// message.
int run_saver();
