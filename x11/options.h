// The command line of quadrix-x and the settings it fills.
#pragma once

#include "clock_options.h"

// Settings: set by parse_options only, read-only once it has returned.
// Besides these, the shared ones: border, interval, the colours, and
// geometry (X geometry text), display_name, clock_name (the instance part
// of WM_CLASS) and window_title.
extern bool withdrawn;        // run as an icon window for a dock
extern bool root_mode;        // draw into the root window's background
// Draw into a window of another program instead of one of the clock's own:
// the screensaver's (XSCREENSAVER_WINDOW, else the root window), or the
// one -window-id names, its id as given.
extern bool saver_mode;
extern const char *window_id;
extern bool title_time;       // the time as text after the window's title
extern bool tray_mode;        // an icon in the system tray

// The command line as given, argv[0] included, for WM_COMMAND.
extern int command_count;
extern char **command_words;

// The geometry that withdrawn mode always uses.
constexpr const char WITHDRAWN_GEOMETRY[] = "64x64+0+0";

// Puts every setting back to its initial value, then reads argv from its
// second entry on.  Ends the process on a bad command line, when -root
// comes with -w or -geometry, which name a window it does not have, when
// -tray comes with -root, -w or -geometry (the tray decides), with the
// usage text when -saver or -window-id comes with -w, -root, -tray or
// -geometry, when -title-time comes without a window of the clock's own,
// and with status 0 after -help or -version.  Withdrawn mode replaces the
// geometry; -window-id implies saver_mode.
void parse_options(int argc, char **argv);

[[noreturn]] void usage();
