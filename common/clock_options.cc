/*
 * Holds the clocks' shared settings as globals and reads them from the command line. Each take_
 * function compares argv[index] with its words and, on a match, takes the next word through
 * option_value, which moves index onto it. Text options live in two tables that drive both the
 * matching and reset_clock_options. Bad or missing values end the process through fatal_error.
 */
#include "clock_options.h"

#include "numbers.h"
#include "program.h"

#include <cstring>

// Static storage starts these at zero and null, not at their defaults, so reset_clock_options must
// run before parsing.
int border;
int interval;
const char *bg_name;
const char *fg_name;
const char *hc_name;
const char *mc_name;
const char *sc_name;
const char *ic_name;
const char *geometry;
const char *display_name;
const char *clock_name;
const char *window_title;

namespace {

// The options whose value is kept as text.
struct TextOption {
    const char *word;
    const char **setting;
};

// A setting added to either table is matched by take_text_option and cleared by
// reset_clock_options alike.
constexpr TextOption colour_options[] = {
    {"-bg", &bg_name}, {"-fg", &fg_name}, {"-hc", &hc_name},
    {"-mc", &mc_name}, {"-sc", &sc_name}, {"-ic", &ic_name},
};

constexpr TextOption window_options[] = {
    {"-geometry", &geometry},
    {"-display", &display_name},
    {"-name", &clock_name},
    {"-title", &window_title},
};

// N lets the range-for walk the whole array; the first entry whose word matches exactly takes the
// value.
template <std::size_t N>
bool take_text_option(const TextOption (&options)[N], int argc, char **argv, int &index) {
    for (const TextOption &option : options)
        if (std::strcmp(argv[index], option.word) == 0) {
            *option.setting = option_value(argc, argv, index);
            return true;
        }
    return false;
}

bool is(const char *word, const char *option) { return std::strcmp(word, option) == 0; }

}  // namespace

void reset_clock_options() {
    border = -1;
    interval = DEFAULT_INTERVAL;
    for (const TextOption &option : colour_options)
        *option.setting = nullptr;
    for (const TextOption &option : window_options)
        *option.setting = nullptr;
}

const char *option_value(int argc, char **argv, int &index) {
    // Only advances index when a following word exists; otherwise fatal_error ends the process
    // with index unmoved.
    if (index + 1 >= argc)
        fatal_error("Missing argument for '%s'", argv[index]);
    return argv[++index];
}

int read_border(const char *value) {
    const int pixels = read_number(value);
    // Text that read_number reads as 0, such as "abc", passes the range check as 0.
    if (pixels < 0 || pixels > 200)
        fatal_error("Value for -border out of range");
    return pixels;
}

int read_interval(const char *value) {
    const int seconds = read_number(value);
    // 0 and every negative value become 1.
    return seconds < 1 ? 1 : seconds;
}

bool take_face_option(int argc, char **argv, int &index) {
    // -border and -interval are matched before the colour table; any other word falls through to
    // it, which gives false when nothing matches.
    if (is(argv[index], "-border")) {
        border = read_border(option_value(argc, argv, index));
        return true;
    }
    if (is(argv[index], "-interval")) {
        interval = read_interval(option_value(argc, argv, index));
        return true;
    }
    return take_text_option(colour_options, argc, argv, index);
}

bool take_window_option(int argc, char **argv, int &index) {
    return take_text_option(window_options, argc, argv, index);
}

std::string clock_usage_text(const ClockUsage &usage) {
    // The %s stays in the text for the program's name; clock_usage and take_help_option fill it by
    // passing the text as the format.
    std::string text = "\nQuadrantine -- version 1.0d\n"
                       "\nUsage: %s ";
    text += usage.first_line;
    text += "[-border <borderwidth>]\n"
            "\t[-interval <seconds>]\n"
            "\t[-bg <colour>] [-fg <colour>]\n"
            "\t[-hc <colour>] [-mc <colour>] [-sc <colour>] [-ic <colour>]\n";
    text += usage.own_lines;
    if (usage.window_options)
        text += "\t[-display <name>]\n"
                "\t[-name <name>] [-title <text>]\n";
    text += "\t[-help] [-version]\n"
            "\n";
    text += usage.notes;
    text += "\n";
    return text;
}

void clock_usage(const ClockUsage &usage) { show_usage(clock_usage_text(usage).c_str()); }

bool take_help_option(const char *word, const ClockUsage &usage) {
    if (is(word, "-help") || is(word, "--help"))
        print_and_end(clock_usage_text(usage).c_str(), program_name);
    if (is(word, "-version") || is(word, "--version"))
        print_and_end("%s %s\n", usage.program, QUADRIX_VERSION);
    return false;
}

bool take_clock_option(int argc, char **argv, int &index, const ClockUsage &usage) {
    // Short-circuit order: face options first, window options only when the clock takes them, then
    // help and version; the first that matches takes the word.
    return take_face_option(argc, argv, index) ||
           (usage.window_options && take_window_option(argc, argv, index)) ||
           take_help_option(argv[index], usage);
}
