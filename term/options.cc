/*
 * Reads quadrix-term's command line into the settings declared in options.h, after putting every
 * setting back to its initial value. Each word is first offered to the clock's shared options, and
 * only then matched against -once, -geometry, -graphics and -colours. The words of -graphics and
 * -colours are looked up in small tables by one_of. The -geometry text is only kept during the
 * loop, then checked against -once and parsed by read_cells, so the order of the two on the line
 * does not matter. Any bad word ends the process with the usage text or an error.
 */
#include "options.h"

#include "program.h"

#include <cstring>

Graphics graphics;
ColourDepth colour_depth;
bool once;
int once_columns;
int once_rows;

namespace {

// The test's usage text shows the second string placed straight after "Usage: quadrix-term",
// before the clock's own options, and the third after them, with the descriptions last.
constexpr ClockUsage USAGE = {
    "quadrix-term",
    "[-once] [-geometry <columns>x<rows>] ",
    "\t[-graphics auto|blocks|sixel|kitty] [-colours 24bit|256|16]\n",
    false,
    "\t-once : the picture below the cursor, then the end\n"
    "\t-geometry : the size of -once's picture in cells\n"
    "\t-graphics : pixels by sixel or kitty's protocol, or blocks of two pixels\n"
    "\t-colours : the colours of blocks: 24-bit, or the nearest of 256 or 16\n",
};

// A command-line word and the value of an enum as int, so that one table type and one_of serve
// both Graphics and ColourDepth.
struct Word {
    const char *word;
    int value;
};

constexpr Word GRAPHICS_WORDS[] = {
    {"auto", static_cast<int>(Graphics::Auto)},
    {"blocks", static_cast<int>(Graphics::Blocks)},
    {"sixel", static_cast<int>(Graphics::Sixel)},
    {"kitty", static_cast<int>(Graphics::Kitty)},
};

// "truecolor" is a second spelling of "24bit" that the usage text does not show.
constexpr Word COLOUR_WORDS[] = {
    {"24bit", static_cast<int>(ColourDepth::TrueColour)},
    {"truecolor", static_cast<int>(ColourDepth::TrueColour)},
    {"256", static_cast<int>(ColourDepth::Palette256)},
    {"16", static_cast<int>(ColourDepth::Palette16)},
};

// An exact, case-sensitive match, so "-graphics Sixel" is refused.
bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

// The value of one of words, or the usage text for any other.
template <std::size_t N>
int one_of(const Word (&words)[N], const char *value) {
    // The first matching entry wins; usage() does not return, so nothing follows it.
    for (const Word &word : words)
        if (is(value, word.word))
            return word.value;
    usage();
}

// Reads 1 to LARGEST_ONCE_SIZE in decimal digits at text; false for none
// or more.
bool read_size(const char *&text, int &value) {
    // read holds the number so far; it is checked against the limit after every digit.
    int read = 0;
    const char *start = text;
    for (; *text >= '0' && *text <= '9'; text++) {
        read = read * 10 + (*text - '0');
        // This stops an overlong number before it can overflow int: "99999999999" is refused at
        // its fifth digit, since 99999 > 4096.
        if (read > LARGEST_ONCE_SIZE)
            return false;
    }
    // text is left at the first non-digit, so read_cells can go on at an 'x'. Leading zeros are
    // taken, so "040" reads 40.
    value = read;
    // No digits ("", "x10", "-10") and the value 0 ("0x10") both give false.
    return text != start && read > 0;
}

}  // namespace

// The results go to locals first, so a refused text leaves columns and rows as they were. For
// "80x24", columns becomes 80 and rows 24; for "40", columns becomes 40 and rows 0.
bool read_cells(const char *text, int &columns, int &rows) {
    int new_columns = 0;
    int new_rows = 0;
    if (!read_size(text, new_columns))
        return false;
    if (*text == 'x' || *text == 'X') {
        text++;
        if (!read_size(text, new_rows))
            return false;
    }
    // Anything after the numbers, such as "+0+0" in "10x10+0+0", refuses the whole text.
    if (*text != '\0')
        return false;
    columns = new_columns;
    rows = new_rows;
    return true;
}

void usage() { clock_usage(USAGE); }

void parse_options(int argc, char **argv) {
    // The reset makes every call start from scratch, as the test's second parse of an empty line
    // relies on.
    reset_clock_options();
    // A clock in a terminal is watched: its seconds count.
    interval = 1;
    graphics = Graphics::Auto;
    colour_depth = ColourDepth::Auto;
    once = false;
    once_columns = 0;
    once_rows = 0;
    // Only the last -geometry's text is kept; it is checked after the loop.
    const char *cells = nullptr;

    for (int i = 1; i < argc; i++) {
        // Clock options such as -border, -interval, the colours, -help and -version are tried
        // before quadrix-term's own, so a later -interval replaces the 1 set above.
        if (take_clock_option(argc, argv, i, USAGE))
            continue;
        if (is(argv[i], "-once"))
            once = true;
        else if (is(argv[i], "-geometry"))
            cells = option_value(argc, argv, i);
        else if (is(argv[i], "-graphics"))
            graphics = static_cast<Graphics>(one_of(GRAPHICS_WORDS, option_value(argc, argv, i)));
        else if (is(argv[i], "-colours") || is(argv[i], "-colors"))
            colour_depth =
                static_cast<ColourDepth>(one_of(COLOUR_WORDS, option_value(argc, argv, i)));
        else
            usage();
    }
    // The check runs after every word is read, so "-geometry 80x24 -once" is taken like "-once
    // -geometry 80x24".
    if (cells != nullptr) {
        if (!once)
            fatal_error("-geometry is for -once only: the clock takes the whole terminal");
        if (!read_cells(cells, once_columns, once_rows))
            fatal_error("Bad geometry '%s': COLUMNS or COLUMNSxROWS, each 1 to %d", cells,
                        LARGEST_ONCE_SIZE);
    }
}
