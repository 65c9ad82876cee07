/*
 * Reads the command line into the settings that options.h declares, and checks how the options
 * combine. Options shared with the other clocks go through take_clock_option first, and the rest
 * are checked here. The window size comes from the geometry's size part, if any: it is read in X's
 * form, and an unreadable geometry leaves the default. The result is then limited to the range the
 * face and LARGEST_WINDOW allow.
 */
#include "options.h"

#include "face_size.h"
#include "program.h"

#include <climits>
#include <cstdio>
#include <cstring>

int window_width;
int window_height;
bool background;
bool title_time;
std::vector<const char *> output_names;

namespace {

constexpr ClockUsage USAGE = {
    "quadrix-wayland",
    "[-geometry <width>x<height>] ",
    "\t[-background] [-output <name>]\n"
    "\t[-title-time]\n",
    true,
    "\t-background : the clock as the background of every output\n"
    "\t-output : only on the output of that name (repeatable)\n"
    "\t-title-time : the time as text after the window's title\n",
};

// Reads the digits at text as a size, saturating at INT_MAX; false when
// there are none.
bool read_digits(const char *&text, int &value) {
    if (*text < '0' || *text > '9')
        return false;
    // Digits after the value passes INT_MAX are still consumed but no longer added, so read never
    // gets far past INT_MAX and cannot overflow a long long; "99999999999" gives INT_MAX.
    long long read = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        if (read < INT_MAX)
            read = read * 10 + (*text - '0');
    value = read > INT_MAX ? INT_MAX : static_cast<int>(read);
    return true;
}

bool read_offset(const char *&text) {
    // Offsets are checked for form only: a sign and at least one digit.
    int ignored = 0;
    if (*text != '+' && *text != '-')
        return false;
    text++;
    return read_digits(text, ignored);
}

// Brings a size asked for into the range the window can have.
int limited(int size) {
    // With the default border, 10 becomes 21; with -border 5 it becomes 31 (the tests show both).
    size = at_least_smallest_face(size, border);
    return size > LARGEST_WINDOW ? LARGEST_WINDOW : size;
}

bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

}  // namespace

bool read_geometry(const char *text, int &width, int &height) {
    int new_width = width;
    int new_height = height;
    if (*text == '=')
        text++;
    // The width is optional: "x150" keeps the width passed in and sets only the height.
    read_digits(text, new_width);
    if (*text == 'x' || *text == 'X') {
        text++;
        // Once an 'x' has been read, digits must follow, so "120x" is not a geometry.
        if (!read_digits(text, new_height))
            return false;
    }
    // Offsets come in pairs, so "120x90+5" and "120x90+5+" fail here.
    if (*text != '\0' && !(read_offset(text) && read_offset(text)))
        return false;
    if (*text != '\0')
        return false;
    // Both sizes are written only after the whole text has been read, so a failure leaves width
    // and height as they were.
    width = new_width;
    height = new_height;
    return true;
}

void usage() { clock_usage(USAGE); }

void parse_options(int argc, char **argv) {
    // Every setting starts again, so that a second call does not keep values from the first.
    reset_clock_options();
    background = false;
    title_time = false;
    output_names.clear();

    for (int i = 1; i < argc; i++) {
        // Shared options are tried first, and each one takes the word after it as its value,
        // whatever that word looks like.
        if (take_clock_option(argc, argv, i, USAGE))
            continue;
        if (is(argv[i], "-output"))
            output_names.push_back(option_value(argc, argv, i));
        else if (is(argv[i], "-background"))
            background = true;
        else if (is(argv[i], "-title-time"))
            title_time = true;
        else
            usage();
    }
    // The outputs decide the size of a background.
    if (background && geometry != nullptr)
        fatal_error("-background cannot be used with -geometry");
    if (!background && !output_names.empty())
        fatal_error("-output cannot be used without -background");
    if (background && title_time)
        fatal_error("-title-time needs a window of the clock's own");

    // A geometry that cannot be read is ignored, as X programs do.
    int width = DEFAULT_FACE_SIZE;
    int height = DEFAULT_FACE_SIZE;
    // On an unreadable geometry, width and height keep the default face size.
    if (geometry != nullptr)
        read_geometry(geometry, width, height);
    window_width = limited(width);
    window_height = limited(height);
}
