/*
 * Tests parse_options of quadrix-x by running it on built command lines and checking the settings
 * it leaves, the status of a run that ends the process, and the text on standard error and
 * standard output. Each test calls parse, which builds a fresh CommandLine and passes it through
 * run_to_end. The settings must be read before the next parse, because that call frees the line
 * they point into. The tests cover the defaults, the reading of values and numbers, help and
 * version, and the modes that refuse to mix.
 */
#include "options.h"
#include "program.h"
#include "run_to_end_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The last command line: the settings point into it.
CommandLine *last_line;

// Runs parse_options on "quadrix-x" followed by the words; returns the
// status the run ended with, or -1 when parse_options returned.  Standard
// output is captured unless capture_output is false.
int parse(std::initializer_list<const char *> words, std::string *errors = nullptr,
          std::string *output = nullptr, bool capture_output = true) {
    // The error texts expected below begin "Error quadrix-x:", and that name comes from here.
    program_name = "quadrix-x";
    // The previous line is freed only now, because the settings of the last parse point into it;
    // on the first call last_line is null, and deleting null does nothing.
    delete last_line;
    last_line = new CommandLine("/usr/local/bin/quadrix-x", words);
    return run_to_end([] { parse_options(last_line->argc(), last_line->argv.data()); }, errors,
                      output, capture_output);
}

// Turns an unset value into "(none)", so a comparison can tell an unset value from an empty one
// and print either readably.
std::string text(const char *value) { return value == nullptr ? "(none)" : value; }

// The whole text that the usage prints: the shared options with the X lines among them, between
// blank lines. A mistake sends it to standard error with status 1, and -help sends it to standard
// output with status 0.
const std::string usage_text =
    "\nQuadrantine -- version 1.0d\n"
    "\nUsage: quadrix-x [-geometry <geo>] [-border <borderwidth>]\n"
    "\t[-interval <seconds>]\n"
    "\t[-bg <colour>] [-fg <colour>]\n"
    "\t[-hc <colour>] [-mc <colour>] [-sc <colour>] [-ic <colour>]\n"
    "\t[-w]\n"
    "\t[-root]\n"
    "\t[-tray]\n"
    "\t[-saver] [-window-id <id>]\n"
    "\t[-title-time]\n"
    "\t[-display <name>]\n"
    "\t[-name <name>] [-title <text>]\n"
    "\t[-help] [-version]\n\n"
    "\t-w : withdrawn state (for use as docked application)\n"
    "\t-root : the clock as the desktop background\n"
    "\t        (a face of its own on each monitor)\n"
    "\t-tray : an icon in the system tray, at the tray's size\n"
    "\t-saver : in the screensaver's window (XSCREENSAVER_WINDOW)\n"
    "\t-window-id : in the window of that id\n"
    "\t-title-time : the time as text after the window's title\n\n";

}  // namespace

TEST(XOptions, NoArgumentsGiveTheDefaults) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_EQ(geometry, nullptr);
    // -1 and 10 are what reset_clock_options leaves when -border and -interval are not given.
    EXPECT_EQ(border, -1);
    EXPECT_EQ(interval, 10);
    EXPECT_FALSE(withdrawn);
    for (const char *name : {bg_name, fg_name, hc_name, mc_name, sc_name, ic_name})
        EXPECT_EQ(name, nullptr);
}

TEST(XOptions, EachColourOptionSetsItsOwnName) {
    ASSERT_EQ(parse({"-bg", "b", "-fg", "f", "-hc", "h", "-mc", "m", "-sc", "s", "-ic", "i"}), -1);
    EXPECT_EQ(text(bg_name), "b");
    EXPECT_EQ(text(fg_name), "f");
    EXPECT_EQ(text(hc_name), "h");
    EXPECT_EQ(text(mc_name), "m");
    EXPECT_EQ(text(sc_name), "s");
    EXPECT_EQ(text(ic_name), "i");
}

TEST(XOptions, TheLastOfARepeatedOptionWins) {
    ASSERT_EQ(parse({"-fg", "red", "-border", "3", "-fg", "blue", "-border", "4"}), -1);
    EXPECT_EQ(text(fg_name), "blue");
    EXPECT_EQ(border, 4);
}

TEST(XOptions, AValueMayLookLikeAnOption) {
    // "-border" is only the value of -geometry here, so border keeps its default of -1.
    ASSERT_EQ(parse({"-bg", "-w", "-geometry", "-border"}), -1);
    EXPECT_EQ(text(bg_name), "-w");
    EXPECT_EQ(text(geometry), "-border");
    EXPECT_FALSE(withdrawn);
    EXPECT_EQ(border, -1);
}

TEST(XOptions, WithdrawnModeAlwaysTakesItsOwnGeometry) {
    // The geometry is replaced after the loop, so -w wins in either order against -geometry, and a
    // repeated -w changes nothing.
    for (auto words : {std::initializer_list<const char *>{"-w", "-geometry", "200x200+10+10"},
                       std::initializer_list<const char *>{"-geometry", "200x200+10+10", "-w"},
                       std::initializer_list<const char *>{"-w", "-w", "-interval", "3"}}) {
        ASSERT_EQ(parse(words), -1);
        EXPECT_TRUE(withdrawn);
        EXPECT_EQ(text(geometry), "64x64+0+0");
    }
    // Only the last case sets -interval, so this shows that the words after -w are still read.
    EXPECT_EQ(interval, 3);  // parsing goes on after -w
}

TEST(XOptions, NumbersAreReadLikeAtoiAndSaturate) {
    struct Case {
        const char *option;
        const char *value;
        int expected;
    };
    // -border reads like atoi: leading blanks and a plus sign are taken, trailing text is ignored,
    // and no digits give 0. -interval is raised to at least 1 and saturates at INT_MAX, so
    // "-99999999999" first saturates low and is then raised to 1.
    constexpr Case cases[] = {
        {"-border", "0", 0},
        {"-border", "200", 200},
        {"-border", "abc", 0},
        {"-border", "12px", 12},
        {"-border", " \t+7", 7},
        {"-border", "-0", 0},
        {"-interval", "30", 30},
        {"-interval", "0", 1},
        {"-interval", "-5", 1},
        {"-interval", "x", 1},
        {"-interval", "99999999999", INT_MAX},
        {"-interval", "-99999999999", 1},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(parse({c.option, c.value}), -1) << c.option << " " << c.value;
        EXPECT_EQ(std::string(c.option) == "-border" ? border : interval, c.expected)
            << c.option << " " << c.value;
    }
}

TEST(XOptions, ABorderOutOfRangeEndsTheRun) {
    // Above 200 or below 0 is refused. The values beyond the range of int whose low 32 bits are 0
    // and 200 must also be refused, not wrapped into range.
    for (const char *value : {"201", "-1", "4294967296", "4294967496", "-4294967296", "99999999999"}) {
        std::string errors;
        EXPECT_EQ(parse({"-border", value}, &errors), 1) << value;
        EXPECT_EQ(errors, "\nError quadrix-x: Value for -border out of range\n\n") << value;
    }
}

TEST(XOptions, AnOptionWithoutItsValueEndsTheRun) {
    for (const char *option :
         {"-geometry", "-border", "-interval", "-bg", "-fg", "-hc", "-mc", "-sc", "-ic"}) {
        std::string errors;
        // -w goes first so that the option is the last word, with no word left for its value.
        EXPECT_EQ(parse({"-w", option}, &errors), 1) << option;
        EXPECT_EQ(errors, std::string("\nError quadrix-x: Missing argument for '") + option + "'\n\n");
    }
}

TEST(XOptions, AnythingElseShowsTheUsage) {
    // Only exact words count: a change of case, a suffix, a double dash, a lone dash, an empty
    // word, or a word after a complete option all give the usage.
    for (auto words : {std::initializer_list<const char *>{"clock"},
                       std::initializer_list<const char *>{"-"},
                       std::initializer_list<const char *>{""},
                       std::initializer_list<const char *>{"-w2"},
                       std::initializer_list<const char *>{"-W"},
                       std::initializer_list<const char *>{"-Border", "3"},
                       std::initializer_list<const char *>{"-border", "3", "extra"},
                       std::initializer_list<const char *>{"--w"},
                       std::initializer_list<const char *>{"-Root"},
                       std::initializer_list<const char *>{"-root2"}}) {
        std::string errors;
        // The first word labels the failing case in the report.
        EXPECT_EQ(parse(words, &errors), 1) << *words.begin();
        EXPECT_EQ(errors, usage_text) << *words.begin();
    }
}

TEST(XOptions, DisplayNamesTheServer) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_EQ(display_name, nullptr);
    ASSERT_EQ(parse({"-display", ":7", "-w"}), -1);
    EXPECT_EQ(text(display_name), ":7");
    EXPECT_TRUE(withdrawn);
    // The next word is the value, whatever it looks like; the last one wins.
    ASSERT_EQ(parse({"-display", "-w", "-display", "-display"}), -1);
    EXPECT_EQ(text(display_name), "-display");
    EXPECT_FALSE(withdrawn);

    std::string errors;
    EXPECT_EQ(parse({"-w", "-display"}, &errors), 1);
    EXPECT_EQ(errors, "\nError quadrix-x: Missing argument for '-display'\n\n");
}

TEST(XOptions, NameAndTitleForTheWindowManager) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_EQ(clock_name, nullptr);
    EXPECT_EQ(window_title, nullptr);
    ASSERT_EQ(parse({"-name", "alarm", "-title", "Big Ben"}), -1);
    EXPECT_EQ(text(clock_name), "alarm");
    EXPECT_EQ(text(window_title), "Big Ben");
    // Values that look like options, empty ones, and the last one wins.
    ASSERT_EQ(parse({"-title", "-help", "-name", "-version", "-name", ""}), -1);
    EXPECT_EQ(text(window_title), "-help");
    EXPECT_EQ(text(clock_name), "");
    for (const char *option : {"-name", "-title"}) {
        std::string errors;
        EXPECT_EQ(parse({"-w", option}, &errors), 1) << option;
        EXPECT_EQ(errors, std::string("\nError quadrix-x: Missing argument for '") + option + "'\n\n");
    }
}

TEST(XOptions, HelpAndVersionOnStandardOutput) {
    const std::string version_line = std::string("quadrix-x ") + QUADRIX_VERSION + "\n";
    struct Case {
        std::initializer_list<const char *> words;
        int status;
        // The cases hold references to usage_text, version_line and none, which live past the
        // loop.
        const std::string &output;
        const std::string &errors;
    };
    const std::string none;
    // Words are read in order, and the first of -help and -version wins. A bad value after -help
    // is never reached, while a mistake before it ("clock" in the last case) ends the run first.
    const Case cases[] = {
        {{"-help"}, 0, usage_text, none},
        {{"--help"}, 0, usage_text, none},
        {{"-w", "-border", "3", "-help"}, 0, usage_text, none},
        {{"-help", "-border", "999"}, 0, usage_text, none},
        {{"-version"}, 0, version_line, none},
        {{"--version", "-help"}, 0, version_line, none},
        {{"-help", "-version"}, 0, usage_text, none},
        // Only the words themselves; everything else is still a mistake.
        {{"-h"}, 1, none, usage_text},
        {{"---help"}, 1, none, usage_text},
        {{"-Help"}, 1, none, usage_text},
        {{"--vers"}, 1, none, usage_text},
        {{"-v"}, 1, none, usage_text},
        {{"clock", "-help"}, 1, none, usage_text},
    };
    for (const Case &c : cases) {
        std::string output;
        std::string errors;
        EXPECT_EQ(parse(c.words, &errors, &output), c.status) << *c.words.begin();
        EXPECT_EQ(output, c.output) << *c.words.begin();
        EXPECT_EQ(errors, c.errors) << *c.words.begin();
    }
}

// A text asked for that does not reach standard output is a failure, as
// is any other output that cannot be written.
TEST(XOptions, HelpAndVersionThatCannotBeWritten) {
    for (const char *word : {"-help", "-version", "--help", "--version"}) {
        // Output still buffered is flushed before fd 1 is swapped, so it cannot land in /dev/full.
        std::fflush(stdout);
        const int saved = dup(1);
        // Every write to /dev/full fails with ENOSPC, which is the message expected below.
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(saved, 0);
        ASSERT_GE(full, 0);
        ASSERT_EQ(dup2(full, 1), 1);
        close(full);
        std::string errors;
        // Capturing is off so that the help or version text goes to the real fd 1, which now
        // points at /dev/full.
        const int status = parse({word}, &errors, nullptr, false);
        dup2(saved, 1);
        close(saved);
        // The failed write leaves the error flag of stdout set, and later tests would see it.
        std::clearerr(stdout);
        EXPECT_EQ(status, 1) << word;
        EXPECT_EQ(errors, "\nError quadrix-x: Writing to standard output: No space left on device\n\n")
            << word;
    }
}

TEST(XOptions, RootTakesNoWindowOptions) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_FALSE(root_mode);
    // Interval, colours and border still apply to the background; only the options for a window's
    // size, place and state are refused.
    ASSERT_EQ(parse({"-root", "-interval", "1", "-bg", "navy", "-border", "3"}), -1);
    EXPECT_TRUE(root_mode);
    EXPECT_EQ(geometry, nullptr);
    EXPECT_EQ(interval, 1);
    EXPECT_EQ(border, 3);
    // Read as the value of another option, it is a name.
    ASSERT_EQ(parse({"-bg", "-root"}), -1);
    EXPECT_FALSE(root_mode);
    EXPECT_EQ(text(bg_name), "-root");

    // A window's size, place or withdrawn state makes no sense for the
    // background, in either order; -w is named first.
    const struct {
        std::initializer_list<const char *> words;
        const char *message;
    } refused[] = {
        {{"-root", "-w"}, "-root cannot be used with -w"},
        {{"-w", "-root"}, "-root cannot be used with -w"},
        {{"-geometry", "10x10", "-root"}, "-root cannot be used with -geometry"},
        {{"-root", "-geometry", ""}, "-root cannot be used with -geometry"},
        {{"-root", "-geometry", "10x10", "-w"}, "-root cannot be used with -w"},
    };
    for (const auto &check : refused) {
        std::string errors;
        EXPECT_EQ(parse(check.words, &errors), 1) << check.message;
        EXPECT_EQ(errors, std::string("\nError quadrix-x: ") + check.message + "\n\n");
    }
}

TEST(XOptions, SaverModes) {
    struct Case {
        std::initializer_list<const char *> words;
        int status;  // -1: parsed
        bool saver;
        const char *id;
        bool title_time;
    };
    const Case cases[] = {
        {{"-saver"}, -1, true, nullptr, false},
        {{"-window-id", "0x1a00003"}, -1, true, "0x1a00003", false},
        {{"-saver", "-window-id", "-saver"}, -1, true, "-saver", false},
        {{"-title-time"}, -1, false, nullptr, true},
        {{"-w", "-title-time"}, -1, false, nullptr, true},
        // The other modes do not mix with it: the usage text.
        {{"-saver", "-w"}, 1, false, nullptr, false},
        {{"-window-id", "7", "-root"}, 1, false, nullptr, false},
        {{"-geometry", "90x90", "-saver"}, 1, false, nullptr, false},
        {{"-saver", "-geometry", "90x90"}, 1, false, nullptr, false},
        {{"-window-id"}, 1, false, nullptr, false},
        {{"-tray", "-saver"}, 1, false, nullptr, false},
    };
    for (const Case &c : cases) {
        std::string errors;
        EXPECT_EQ(parse(c.words, &errors), c.status) << *c.words.begin();
        // Failing runs are checked only for their status here; their messages are checked after
        // the loop.
        if (c.status >= 0)
            continue;
        EXPECT_EQ(saver_mode, c.saver) << *c.words.begin();
        EXPECT_EQ(text(window_id), text(c.id)) << *c.words.begin();
        EXPECT_EQ(title_time, c.title_time) << *c.words.begin();
        EXPECT_EQ(errors, "");
    }
    std::string errors;
    EXPECT_EQ(parse({"-saver", "-w"}, &errors), 1);
    EXPECT_EQ(errors, usage_text);
    EXPECT_EQ(parse({"-window-id"}, &errors), 1);
    EXPECT_EQ(errors, "\nError quadrix-x: Missing argument for '-window-id'\n\n");
    // None of these modes trips the -saver mix check, so each one reaches the -title-time error.
    for (const char *mode : {"-root", "-saver", "-tray"}) {
        EXPECT_EQ(parse({mode, "-title-time"}, &errors), 1) << mode;
        EXPECT_EQ(errors, "\nError quadrix-x: -title-time needs a window of the clock's own\n\n");
    }
}

TEST(XOptions, TrayTakesNoPlaceOrSize) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_FALSE(tray_mode);
    // The tray still takes the options for time, colour, name, title and display.
    ASSERT_EQ(parse({"-tray", "-interval", "2", "-fg", "red", "-name", "clock", "-title", "t",
                     "-display", ":5"}),
              -1);
    EXPECT_TRUE(tray_mode);
    EXPECT_FALSE(root_mode);
    EXPECT_FALSE(withdrawn);
    EXPECT_EQ(interval, 2);
    EXPECT_EQ(text(display_name), ":5");
    // As the value of -title, "-tray" sets no mode.
    ASSERT_EQ(parse({"-title", "-tray"}), -1);
    EXPECT_FALSE(tray_mode);

    // The tray decides the window's size and place.
    const struct {
        std::initializer_list<const char *> words;
        const char *message;
    } refused[] = {
        {{"-tray", "-root"}, "-tray cannot be used with -root"},
        {{"-tray", "-w"}, "-tray cannot be used with -w"},
        {{"-w", "-tray"}, "-tray cannot be used with -w"},
        {{"-geometry", "24x24", "-tray"}, "-tray cannot be used with -geometry"},
    };
    for (const auto &check : refused) {
        std::string errors;
        EXPECT_EQ(parse(check.words, &errors), 1) << check.message;
        EXPECT_EQ(errors, std::string("\nError quadrix-x: ") + check.message + "\n\n");
    }
}
