#include "options.h"

#include "program.h"

#include <cstdio>
#include <cstring>

bool withdrawn;
bool root_mode;
bool tray_mode;
int command_count;
char **command_words;

namespace {

constexpr ClockUsage USAGE = {
    "quadrix-x",
    "[-geometry <geo>] ",
    "\t[-w]\n"
    "\t[-root]\n"
    "\t[-tray]\n",
    true,
    "\t-w : withdrawn state (for use as docked application)\n"
    "\t-root : the clock as the desktop background\n"
    "\t        (a face of its own on each monitor)\n"
    "\t-tray : an icon in the system tray, at the tray's size\n",
};

bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

}  // namespace

void usage() { clock_usage(USAGE); }

void parse_options(int argc, char **argv) {
    reset_clock_options();
    withdrawn = false;
    root_mode = false;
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
        else if (is(argv[i], "-tray"))
            tray_mode = true;
        else
            usage();
    }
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
