#include "options.h"

#include "program.h"

#include <cstdio>
#include <cstring>

const char *geometry;
bool withdrawn;
bool root_mode;
int command_count;
char **command_words;

namespace {

constexpr ClockUsage USAGE = {
    "quadrix-x",
    "[-geometry <geo>] ",
    "\t[-w]\n"
    "\t[-root]\n",
    true,
    "\t-w : withdrawn state (for use as docked application)\n"
    "\t-root : the clock as the desktop background\n"
    "\t        (a face of its own on each monitor)\n",
};

bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

}  // namespace

void usage() { clock_usage(USAGE); }

void parse_options(int argc, char **argv) {
    reset_clock_options();
    geometry = nullptr;
    withdrawn = false;
    root_mode = false;
    command_count = argc;
    command_words = argv;

    // The word after an option that takes a value is the value whatever it
    // looks like: -bg -w names a colour "-w".
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        if (take_face_option(argc, argv, i) || take_window_option(argc, argv, i) ||
            take_help_option(word, USAGE))
            continue;
        if (is(word, "-geometry"))
            geometry = option_value(argc, argv, i);
        else if (is(word, "-w"))
            withdrawn = true;
        else if (is(word, "-root"))
            root_mode = true;
        else
            usage();
    }
    // The background has the screen's size and place, and no window to
    // withdraw.
    if (root_mode && withdrawn)
        fatal_error("-root cannot be used with -w");
    if (root_mode && geometry != nullptr)
        fatal_error("-root cannot be used with -geometry");
    if (withdrawn)
        geometry = WITHDRAWN_GEOMETRY;
}
