/*
 * Tests the shared options through run_to_end, which captures standard error and output and
 * reports the exit status, or -1 when the call returns. CommandLine builds an argv from the words
 * after the program's name. Global settings are reset before they are checked, and at the end of
 * the tests that change them.
 */
#include "clock_options.h"

#include "program.h"
#include "run_to_end_test.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The status that f ended the process with, or -1 when it returned; what
// it wrote goes to errors and output.
template <typename F>
int status_of(F f, std::string &errors, std::string &output) {
    // Error messages read "Error clock: ..." because program_name is set here.
    program_name = "clock";
    return run_to_end(f, &errors, &output);
}

TEST(ClockOptions, OptionValue) {
    char name[] = "clock";
    char option[] = "-bg";
    // The value looks like an option but is still taken as the value.
    char value[] = "-fg";
    char *argv[] = {name, option, value, nullptr};
    int index = 1;
    EXPECT_STREQ(option_value(3, argv, index), "-fg");
    EXPECT_EQ(index, 2);

    std::string errors;
    std::string output;
    index = 1;
    // With argc 2, "-bg" is the last word and has no value.
    EXPECT_EQ(status_of([&] { option_value(2, argv, index); }, errors, output), 1);
    EXPECT_EQ(errors, "\nError clock: Missing argument for '-bg'\n\n");
    EXPECT_EQ(index, 1);
}

TEST(ClockOptions, FaceAndWindowOptions) {
    // argv holds: 0 clock, 1 -bg, 2 navy, 3 -ic, 4 -fg, 5 -x, 6 -border, 7 12px, 8 -interval, 9 0,
    // 10 -title, 11 -name, 12 -display, 13 :3, 14 -geometry, 15 10x10, 16 -name, 17 -sc.
    CommandLine line("clock", {"-bg", "navy", "-ic", "-fg", "-x", "-border", "12px", "-interval",
                               "0", "-title", "-name", "-display", ":3", "-geometry", "10x10",
                               "-name", "-sc"});
    char **argv = line.argv.data();
    reset_clock_options();
    // Each word that one of the two takes, and where the scan goes on.
    struct Step {
        int at;
        bool face, window;
        int next;
    };
    // Neither function takes -x, so index stays at 5. -ic swallows "-fg" as its value, so fg_name
    // stays null; "12px" reads as 12, and interval 0 becomes 1.
    const Step steps[] = {
        {1, true, false, 2},  {3, true, false, 4},   {5, false, false, 5},
        {6, true, false, 7},  {8, true, false, 9},   {10, false, true, 11},
        {12, false, true, 13}, {14, false, true, 15},  {16, false, true, 17},
    };
    for (const Step &step : steps) {
        int index = step.at;
        EXPECT_EQ(take_face_option(line.argc(), argv, index), step.face) << step.at;
        // The window call sees whatever index the face call left. After a face option, that is the
        // option's value, which it must decline.
        EXPECT_EQ(take_window_option(line.argc(), argv, index), step.window) << step.at;
        EXPECT_EQ(index, step.next) << step.at;
    }
    EXPECT_STREQ(bg_name, "navy");
    EXPECT_STREQ(ic_name, "-fg");
    EXPECT_EQ(fg_name, nullptr);
    EXPECT_EQ(border, 12);
    EXPECT_EQ(interval, 1);
    EXPECT_STREQ(window_title, "-name");
    EXPECT_STREQ(display_name, ":3");
    EXPECT_STREQ(geometry, "10x10");
    // The -name at index 11 was taken as -title's value, so only the -name at index 16 sets
    // clock_name.
    EXPECT_STREQ(clock_name, "-sc");

    // The last word has no value.
    std::string errors;
    std::string output;
    // Index 17 is "-sc", the last of the 18 words.
    int index = 17;
    EXPECT_EQ(status_of([&] { take_face_option(line.argc(), argv, index); }, errors, output), 1);
    EXPECT_EQ(errors, "\nError clock: Missing argument for '-sc'\n\n");
    // The process ends before anything is stored, so sc_name stays null.
    EXPECT_EQ(sc_name, nullptr);
    CommandLine ends_in_a_window_option("clock", {"-title"});
    index = 1;
    EXPECT_EQ(status_of([&] { take_window_option(2, ends_in_a_window_option.argv.data(), index); },
                        errors, output),
              1);
    EXPECT_EQ(errors, "\nError clock: Missing argument for '-title'\n\n");

    reset_clock_options();
    EXPECT_EQ(border, -1);
    EXPECT_EQ(interval, 10);
    for (const char *name : {bg_name, fg_name, hc_name, mc_name, sc_name, ic_name, geometry,
                             display_name, clock_name, window_title})
        EXPECT_EQ(name, nullptr);
}

TEST(ClockOptions, BorderAndInterval) {
    struct Case {
        const char *text;
        // In the cases, "abc" reads as 0. " +12x" gives 12 because the leading space and plus are
        // taken and the trailing x ignored. "4294967296" gives INT_MAX for read_interval, and a
        // large negative gives 1.
        int border;  // -2: out of range
        int interval;
    };
    const Case cases[] = {
        {"0", 0, 1},         {"200", 200, 200},   {"201", -2, 201},  {"-1", -2, 1},
        {"abc", 0, 1},       {" +12x", 12, 12},   {"4294967296", -2, INT_MAX},
        {"-99999999999", -2, 1},
    };
    for (const Case &c : cases) {
        std::string errors;
        std::string output;
        int border = -5;
        // Each case is read both ways: read_border inside run_to_end, because it may end the
        // process, and read_interval directly, because it only clamps.
        const int status = status_of([&] { border = read_border(c.text); }, errors, output);
        if (c.border == -2) {
            EXPECT_EQ(status, 1) << c.text;
            EXPECT_EQ(errors, "\nError clock: Value for -border out of range\n\n") << c.text;
        } else {
            EXPECT_EQ(status, -1) << c.text;
            EXPECT_EQ(border, c.border) << c.text;
        }
        EXPECT_EQ(read_interval(c.text), c.interval) << c.text;
    }
}

// A clock of the tests' own: the shared lines stand around its own.
constexpr ClockUsage TEST_USAGE = {"quadrix-test", "[-size <n>] ", "\t[-once]\n", false,
                                   "\t-once : one picture\n"};

TEST(ClockOptions, UsageTextsShareTheirLines) {
    EXPECT_EQ(clock_usage_text(TEST_USAGE),
              "\nQuadrantine -- version 1.0d\n"
              "\nUsage: %s [-size <n>] [-border <borderwidth>]\n"
              "\t[-interval <seconds>]\n"
              "\t[-bg <colour>] [-fg <colour>]\n"
              "\t[-hc <colour>] [-mc <colour>] [-sc <colour>] [-ic <colour>]\n"
              "\t[-once]\n"
              "\t[-help] [-version]\n\n"
              "\t-once : one picture\n\n");
    // With window_options set, the display, name and title lines come after the clock's own lines
    // and before -help.
    ClockUsage in_a_window = TEST_USAGE;
    in_a_window.window_options = true;
    const std::string text = clock_usage_text(in_a_window);
    EXPECT_NE(text.find("\t[-once]\n"
                        "\t[-display <name>]\n"
                        "\t[-name <name>] [-title <text>]\n"
                        "\t[-help] [-version]\n"),
              std::string::npos);

    std::string errors;
    std::string output;
    EXPECT_EQ(status_of([] { clock_usage(TEST_USAGE); }, errors, output), 1);
    // clock_usage fills the %s with program_name, so the text reads "Usage: clock".
    EXPECT_EQ(errors.substr(0, 48), "\nQuadrantine -- version 1.0d\n\nUsage: clock [-siz");
    // The usage goes to standard error only; standard output stays empty.
    EXPECT_EQ(output, "");
}

TEST(ClockOptions, HelpAndVersion) {
    struct Case {
        const char *word;
        int status;  // -1: not taken
        const char *output;
    };
    const std::string help = "\nQuadrantine -- version 1.0d\n\nUsage: clock [-size <n>]";
    const std::string version = std::string("quadrix-test ") + QUADRIX_VERSION + "\n";
    const Case cases[] = {
        {"-help", 0, help.c_str()},       {"--help", 0, help.c_str()},
        {"-version", 0, version.c_str()}, {"--version", 0, version.c_str()},
        {"-h", -1, ""},                   {"-Help", -1, ""},
        {"help", -1, ""},
    };
    for (const Case &c : cases) {
        std::string errors;
        std::string output;
        // taken starts true, so a case that returns proves it returned false.
        bool taken = true;
        EXPECT_EQ(status_of([&] { taken = take_help_option(c.word, TEST_USAGE); }, errors, output),
                  c.status)
            << c.word;
        // An empty expected output makes the check compare an empty prefix with "".
        EXPECT_EQ(output.substr(0, std::string(c.output).size()), c.output) << c.word;
        EXPECT_EQ(errors, "") << c.word;
        if (c.status < 0) {
            EXPECT_FALSE(taken) << c.word;
        }
    }
}

TEST(ClockOptions, AClockTakesTheWindowOptionsOnlyWhenItHasAWindow) {
    CommandLine line("clock", {"-display", ":1", "-interval", "5"});
    ClockUsage in_a_window = TEST_USAGE;
    in_a_window.window_options = true;
    reset_clock_options();
    int index = 1;
    // Without window options, -display is taken by nothing and index stays at 1.
    EXPECT_FALSE(take_clock_option(line.argc(), line.argv.data(), index, TEST_USAGE));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(take_clock_option(line.argc(), line.argv.data(), index, in_a_window));
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(display_name, ":1");
    // Index 3 is -interval, which every clock takes.
    index = 3;
    EXPECT_TRUE(take_clock_option(line.argc(), line.argv.data(), index, TEST_USAGE));
    EXPECT_EQ(interval, 5);
    // Reset again so the values set here do not reach other tests.
    reset_clock_options();
}

TEST(ClockOptions, PrintAndEnd) {
    std::string errors;
    std::string output;
    // print_and_end formats as printf does, writes to standard output and ends with status 0.
    EXPECT_EQ(status_of([] { print_and_end("%s %d\n", "clock", 1); }, errors, output), 0);
    EXPECT_EQ(output, "clock 1\n");
    EXPECT_EQ(errors, "");
}

}  // namespace
