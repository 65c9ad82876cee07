/*
 * Reads the tray program's command line into the shared clock settings and icon_sizes. Each call
 * first resets every setting, hands the shared options to take_clock_option, handles -size and
 * -name itself, and sends any other word to usage. The sizes are settled only after the loop, so a
 * -border anywhere on the line counts. A given -size is checked against the smallest face that
 * border allows and against LARGEST_ICON; without one, the default sizes too small for the border
 * are dropped.
 */
#include "options.h"

#include "face_size.h"
#include "numbers.h"
#include "program.h"

#include <cstring>
#include <iterator>

std::vector<int> icon_sizes;

namespace {

constexpr ClockUsage USAGE = {
    "quadrix-tray",
    "[-size <pixels>] ",
    "\t[-name <name>]\n",
    false,
    "\t-size : one picture of that size instead of 22, 24, 32, 48 and 64\n"
    "\t-name : the item's Id, which panels may show or remember\n",
};

// An exact match only, so "--size" or "-s" falls through to usage.
bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

}  // namespace

void usage() { clock_usage(USAGE); }

void parse_options(int argc, char **argv) {
    reset_clock_options();
    icon_sizes.clear();
    const char *size = nullptr;

    for (int i = 1; i < argc; i++) {
        if (take_clock_option(argc, argv, i, USAGE))
            continue;
        if (is(argv[i], "-size"))
            size = option_value(argc, argv, i);
        else if (is(argv[i], "-name"))
            clock_name = option_value(argc, argv, i);
        else
            usage();
    }

    // Taken after the loop so a -border after -size still applies; the tests show 21 pixels with
    // the default border and 25 with -border 2.
    const int smallest = smallest_face_size(border);
    if (size != nullptr) {
        // A word that is no number reads as 0 here, so "-size big" fails as "-size 0".
        const int pixels = read_number(size);
        if (pixels < smallest)
            fatal_error("-size %d is smaller than the smallest face, %d pixels%s", pixels,
                        smallest, border > 0 ? " with that border" : "");
        if (pixels > LARGEST_ICON)
            fatal_error("-size %d is larger than the largest picture, %d pixels", pixels,
                        LARGEST_ICON);
        icon_sizes.push_back(pixels);
        // One -size replaces the defaults entirely.
        return;
    }
    // A border leaves no room for a face in the smaller pictures: those
    // are left out.
    for (int pixels : DEFAULT_ICON_SIZES)
        if (pixels >= smallest)
            icon_sizes.push_back(pixels);
    // With -border 22 all five defaults are dropped, and the message names 64, the last and
    // largest.
    if (icon_sizes.empty())
        fatal_error("-border %d leaves no room for a face in a picture of %d pixels; "
                    "give a larger -size",
                    border, DEFAULT_ICON_SIZES[std::size(DEFAULT_ICON_SIZES) - 1]);
}
