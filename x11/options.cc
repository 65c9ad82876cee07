#include "options.h"

#include "program.h"

#include <cstdio>
#include <cstring>

bool withdrawn;
bool root_mode;
bool saver_mode;
const char *window_id;
bool title_time;
bool tray_mode;
int command_count;
char **command_words;

namespace {

constexpr ClockUsage USAGE = {
    "quadrix-x",
    "[-geometry <geo>] ",
    "\t[-w]\n"
    "\t[-root]\n"
    "\t[-tray]\n"
    "\t[-saver] [-window-id <id>]\n"
    "\t[-title-time]\n",
    true,
    "\t-w : withdrawn state (for use as docked application)\n"
    "\t-root : the clock as the desktop background\n"
    "\t        (a face of its own on each monitor)\n"
    "\t-tray : an icon in the system tray, at the tray's size\n"
    "\t-saver : in the screensaver's window (XSCREENSAVER_WINDOW)\n"
    "\t-window-id : in the window of that id\n"
    "\t-title-time : the time as text after the window's title\n",
};

bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

}  // namespace

void usage() { clock_usage(USAGE); }

void parse_options(int argc, char **argv) {
    reset_clock_options();
    withdrawn = false;
    root_mode = false;
    saver_mode = false;
    window_id = nullptr;
    title_time = false;
    tray_mode = false;
    command_count = argc;
    command_words = argv;

    // The word after an option that takes a value is the value whatever it
    // looks like: -bg -w names a colour "-w".
    for (int i = 1; i < argc; i++) {
        if (take_clock_option(argc, argv, i, USAGE))
            continue;
        if (is(argv[i], "-w"))
            withdrawn = true;
        else if (is(argv[i], "-root"))
            root_mode = true;
        else if (is(argv[i], "-saver"))
            saver_mode = true;
        else if (is(argv[i], "-window-id"))
            window_id = option_value(argc, argv, i);
        else if (is(argv[i], "-title-time"))
            title_time = true;
        else if (is(argv[i], "-tray"))
            tray_mode = true;
        else
            usage();
    }
    // A window of another program has its own size and place, and belongs
    // to no window manager: none of the other modes mixes with it.
    if (window_id != nullptr)
        saver_mode = true;
    if (saver_mode && (withdrawn || root_mode || tray_mode || geometry != nullptr))
        usage();
    if (title_time && (root_mode || saver_mode || tray_mode))
        fatal_error("-title-time needs a window of the clock's own");
    // The background has the screen's size and place, and no window to
    // withdraw.
    if (root_mode && withdrawn)
        fatal_error("-root cannot be used with -w");
    if (root_mode && geometry != nullptr)
        fatal_error("-root cannot be used with -geometry");
    if (tray_mode && (root_mode || withdrawn || geometry != nullptr))
        fatal_error("-tray cannot be used with %s",
                    root_mode ? "-root" : withdrawn ? "-w" : "-geometry");
    if (withdrawn)
        geometry = WITHDRAWN_GEOMETRY;
}
