/*
 * Tests parse_options as a whole program run: run_to_end reports the status the run ended with, or
 * -1 when parse_options returned, and captures what it wrote. The tests cover the defaults,
 * repeated options, the default sizes a border leaves, sizes out of range, and the usage, help and
 * version texts.
 */
#include "options.h"
#include "program.h"
#include "run_to_end_test.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Replaced only when the next parse starts, so the words stay valid while a test reads settings
// such as clock_name after parse has returned.
CommandLine *last_line;

// Runs parse_options on "quadrix-tray" followed by the words; returns the
// status the run ended with, or -1 when parse_options returned.
int parse(std::initializer_list<const char *> words, std::string *errors = nullptr,
          std::string *output = nullptr) {
    // The expected messages say "quadrix-tray" although argv[0] is a full path.
    program_name = "quadrix-tray";
    delete last_line;
    last_line = new CommandLine("/usr/bin/quadrix-tray", words);
    return run_to_end([] { parse_options(last_line->argc(), last_line->argv.data()); }, errors,
                      output);
}

// Turns a null setting into "(none)", so EXPECT_EQ compares text rather than pointers and prints a
// readable value.
std::string text(const char *value) { return value == nullptr ? "(none)" : value; }

// The shared options sit between the tray's own lines from USAGE; the same text is expected on
// errors for a bad word and on output for -help.
const std::string usage_text =
    "\nQuadrantine -- version 1.0d\n"
    "\nUsage: quadrix-tray [-size <pixels>] [-border <borderwidth>]\n"
    "\t[-interval <seconds>]\n"
    "\t[-bg <colour>] [-fg <colour>]\n"
    "\t[-hc <colour>] [-mc <colour>] [-sc <colour>] [-ic <colour>]\n"
    "\t[-name <name>]\n"
    "\t[-help] [-version]\n"
    "\n"
    "\t-size : one picture of that size instead of 22, 24, 32, 48 and 64\n"
    "\t-name : the item's Id, which panels may show or remember\n"
    "\n";

// The whole text a fatal_error is expected to write, blank lines included.
std::string error(const std::string &message) {
    return "\nError quadrix-tray: " + message + "\n\n";
}

// A border of -1 is the automatic border, under which the smallest face is 21 pixels.
TEST(TrayOptions, Defaults) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_EQ(icon_sizes, (std::vector<int>{22, 24, 32, 48, 64}));
    EXPECT_EQ(border, -1);
    EXPECT_EQ(interval, 10);
    for (const char *setting : {clock_name, bg_name, fg_name, hc_name, mc_name, sc_name, ic_name})
        EXPECT_EQ(setting, nullptr);
}

// "-name -size" makes clock_name "-size", and the later "-size 24" replaces 48; 24 is allowed
// because -border 1 keeps 24 among the defaults.
TEST(TrayOptions, ValuesAndRepeats) {
    // The last of a repeated option wins; the word after an option is its
    // value whatever it looks like.
    ASSERT_EQ(parse({"-size", "48", "-interval", "2", "-bg", "navy", "-fg", "white", "-hc", "red",
                     "-mc", "#00ff00", "-sc", "gray20", "-ic", "Light Goldenrod Yellow", "-name",
                     "-size", "-size", "24", "-border", "1"}),
              -1);
    EXPECT_EQ(icon_sizes, std::vector<int>{24});
    EXPECT_EQ(interval, 2);
    EXPECT_EQ(border, 1);
    EXPECT_EQ(text(clock_name), "-size");
    EXPECT_EQ(text(bg_name), "navy");
    EXPECT_EQ(text(ic_name), "Light Goldenrod Yellow");

    // Each parse starts again from the defaults.
    ASSERT_EQ(parse({}), -1);
    // Five: the default sizes, with the -size of the previous parse forgotten.
    EXPECT_EQ(icon_sizes.size(), 5u);
    EXPECT_EQ(clock_name, nullptr);
}

// The cases place the smallest face: up to 22 with border 0, between 23 and 24 with border 1, and
// between 49 and 64 with border 21.
TEST(TrayOptions, BorderLeavesOutTheSizesWithoutRoom) {
    // With a border of 5 the smallest face is 31 pixels.
    struct Case {
        const char *border;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {"0", {22, 24, 32, 48, 64}},
        {"1", {24, 32, 48, 64}},
        {"5", {32, 48, 64}},
        {"21", {64}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(parse({"-border", c.border}), -1) << c.border;
        EXPECT_EQ(icon_sizes, c.sizes) << c.border;
    }
    std::string errors;
    // Status 1 for a bad command line.
    EXPECT_EQ(parse({"-border", "22"}, &errors), 1);
    EXPECT_EQ(errors, error("-border 22 leaves no room for a face in a picture of 64 pixels; "
                            "give a larger -size"));
    // A -size above 64 is still allowed when no default fits the border.
    EXPECT_EQ(parse({"-border", "22", "-size", "65"}), -1);
    EXPECT_EQ(icon_sizes, std::vector<int>{65});
}

// The last two messages come from the shared option code, not from the -size checks.
TEST(TrayOptions, SizesOutOfRange) {
    struct Case {
        std::initializer_list<const char *> words;
        std::string message;
    };
    const Case cases[] = {
        {{"-size", "20"}, "-size 20 is smaller than the smallest face, 21 pixels"},
        {{"-size", "0"}, "-size 0 is smaller than the smallest face, 21 pixels"},
        {{"-size", "big"}, "-size 0 is smaller than the smallest face, 21 pixels"},
        {{"-size", "-30"}, "-size -30 is smaller than the smallest face, 21 pixels"},
        {{"-border", "2", "-size", "24"},
         "-size 24 is smaller than the smallest face, 25 pixels with that border"},
        {{"-size", "1025"}, "-size 1025 is larger than the largest picture, 1024 pixels"},
        {{"-size"}, "Missing argument for '-size'"},
        {{"-border", "201"}, "Value for -border out of range"},
    };
    for (const Case &c : cases) {
        std::string errors;
        EXPECT_EQ(parse(c.words, &errors), 1) << c.message;
        EXPECT_EQ(errors, error(c.message));
    }
    // Both ends of the range are accepted: 21 is the smallest face and 1024 is LARGEST_ICON.
    for (const char *size : {"21", "1024"}) {
        ASSERT_EQ(parse({"-size", size}), -1);
        EXPECT_EQ(icon_sizes, std::vector<int>{std::stoi(size)});
    }
}

// A bare "24" is rejected like an unknown option, with the usage text and status 1.
TEST(TrayOptions, UsageHelpAndVersion) {
    // The window options belong to clocks with a window.
    for (std::initializer_list<const char *> words :
         {std::initializer_list<const char *>{"-display", ":0"}, {"-geometry", "24x24"},
          {"-title", "clock"}, {"-tray"}, {"24"}}) {
        std::string errors;
        EXPECT_EQ(parse(words, &errors), 1) << *words.begin();
        EXPECT_EQ(errors, usage_text) << *words.begin();
    }
    std::string output;
    // -help and -version end with status 0 and write to the output, not to the errors.
    EXPECT_EQ(parse({"-help"}, nullptr, &output), 0);
    EXPECT_EQ(output, usage_text);
    EXPECT_EQ(parse({"-version"}, nullptr, &output), 0);
    EXPECT_EQ(output, std::string("quadrix-tray ") + QUADRIX_VERSION + "\n");
}

}  // namespace
