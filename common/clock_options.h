// The options that the clocks share: their settings and defaults, how they
// are read, and the lines of the usage texts that speak of them.  Each
// clock's own parse_options resets them, then offers every word to the
// take_ functions it has a use for before it looks at its own options.
#pragma once

#include <string>

// Settings, read-only once the clock's parse_options has returned.
extern int border;    // negative: chosen from the size
extern int interval;  // seconds between redraws, at least 1

// The colour options as given, or null: each names a colour (colour_names.h,
// or the X server's own names).
extern const char *bg_name;  // background and, by default, the inside
extern const char *fg_name;  // default of the rim, the hour and the minutes
extern const char *hc_name;  // hour marker
extern const char *mc_name;  // minute bars
extern const char *sc_name;  // rim of the square
extern const char *ic_name;  // inside of the square

// The options of the clocks that open a window, as given, or null.
extern const char *geometry;      // the window's size (and place), in X's form
extern const char *display_name;  // the server or compositor; null: the environment's
extern const char *clock_name;    // the name it goes by (X's instance, Wayland's app_id)
extern const char *window_title;  // the window's title; null: the program's name

constexpr int DEFAULT_INTERVAL = 10;

// Puts every setting above back to its default: an automatic border, an
// interval of DEFAULT_INTERVAL, no names.
void reset_clock_options();

// The word after the option at argv[index], which becomes the value
// whatever it looks like; "Missing argument for 'OPTION'" when there is
// none.  index moves on to the value.
const char *option_value(int argc, char **argv, int &index);

// -border: 0 to 200, else "Value for -border out of range".
int read_border(const char *value);

// -interval: seconds between two redraws, at least 1.
int read_interval(const char *value);

// When argv[index] is -border, -interval or a colour option, stores the
// word after it as its value, moves index on to it and gives true; false
// for any other word.  A bad value ends the process, as read_border does.
bool take_face_option(int argc, char **argv, int &index);

// The same for -geometry, -display, -name and -title.
bool take_window_option(int argc, char **argv, int &index);

// What a clock's usage text says of the clock itself.
struct ClockUsage {
    const char *program;     // as -version names it
    const char *first_line;  // its options in front of -border on the first line
    const char *own_lines;   // a line for each group of its own options
    bool window_options;     // it takes -geometry, -display, -name and -title
    const char *notes;       // what its own options do, a line each
};

// The whole usage text, with one %s for the program's name: the shared
// lines around the clock's own.  (-geometry is on the first line, in the
// clock's own words.)
std::string clock_usage_text(const ClockUsage &usage);

// The usage text on standard error; the process ends with status 1.
[[noreturn]] void clock_usage(const ClockUsage &usage);

// -help and -version, or --help and --version: the usage text, or the
// program's name and version, on standard output, and the process ends
// with status 0.  Gives false for any other word.
bool take_help_option(const char *word, const ClockUsage &usage);

// Every shared option that the clock of usage has: the face options, the
// window options when it takes them, -help and -version.
bool take_clock_option(int argc, char **argv, int &index, const ClockUsage &usage);
