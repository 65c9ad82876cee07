// The picture in the windows: the face drawn into a pixmap of the windows'
// size and copied into the icon window and the main window, only where it
// changed.
#pragma once

#include <X11/Xlib.h>

// The picture goes into the icon window, then the main window, both of the
// size given; the first update draws it.
void start_window_picture(Window main, Window icon, int width, int height);

// The windows' new size, as a ConfigureNotify gave it:
// the next update draws a new pixmap whole, of that size or of the
// smallest face's where that is larger (the windows then show a part).
void resize_window_picture(int width, int height);

// Draws the current local time into the pixmap and copies what changed
// since the last update into the icon window, then the main window:
// nothing when nothing changed.  The taskbar icons follow.  Does not
// flush.  Gives true when it made a new pixmap and copied all of it;
// "Creating bitmap" ends the process when none can be made.
bool update_window_picture();

// Copies the whole picture into both windows again, as after an Expose.
void show_whole_picture();

// Releases the pixmap and the GCs before the display is closed.
void free_window_picture();
