/*
 * Runs parse_options on made-up command lines inside run_to_end and checks the settings, the exit
 * status and the text written to errors and output. The tests expect -1 when parse_options
 * returns, 1 when it ends the process on a bad line, and 0 after -help or -version. Each case
 * parses afresh, so every case also checks that the earlier ones left nothing behind.
 */
#include "options.h"
#include "program.h"
#include "run_to_end_test.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// The last command line: the settings point into it.
CommandLine *last_line;

// The previous CommandLine is deleted only when the next one is made, so the settings from a parse
// stay valid until the next call. program_name makes the messages name quadrix-term.
int parse(std::initializer_list<const char *> words, std::string *errors = nullptr,
          std::string *output = nullptr) {
    program_name = "quadrix-term";
    delete last_line;
    last_line = new CommandLine("/usr/bin/quadrix-term", words);
    return run_to_end([] { parse_options(last_line->argc(), last_line->argv.data()); }, errors,
                      output);
}

// The clock's shared options sit between quadrix-term's own first and third strings, with -help
// and -version last, then the descriptions.
const std::string usage_text =
    "\nQuadrantine -- version 1.0d\n"
    "\nUsage: quadrix-term [-once] [-geometry <columns>x<rows>] [-border <borderwidth>]\n"
    "\t[-interval <seconds>]\n"
    "\t[-bg <colour>] [-fg <colour>]\n"
    "\t[-hc <colour>] [-mc <colour>] [-sc <colour>] [-ic <colour>]\n"
    "\t[-graphics auto|blocks|sixel|kitty] [-colours 24bit|256|16]\n"
    "\t[-help] [-version]\n"
    "\n"
    "\t-once : the picture below the cursor, then the end\n"
    "\t-geometry : the size of -once's picture in cells\n"
    "\t-graphics : pixels by sixel or kitty's protocol, or blocks of two pixels\n"
    "\t-colours : the colours of blocks: 24-bit, or the nearest of 256 or 16\n"
    "\n";

// The exact framing of a fatal error on the errors stream: a blank line before and after.
std::string error(const std::string &message) {
    return "\nError quadrix-term: " + message + "\n\n";
}

// The first line sets nearly every setting; the empty second line must put each one back,
// including the clock's border (-1) and bg_name (null).
TEST(TermOptions, DefaultsAndResets) {
    ASSERT_EQ(parse({"-once", "-geometry", "30x9", "-graphics", "kitty", "-colours", "16",
                     "-interval", "5", "-bg", "navy"}),
              -1);
    ASSERT_EQ(parse({}), -1);
    EXPECT_EQ(interval, 1);
    EXPECT_EQ(border, -1);
    EXPECT_EQ(graphics, Graphics::Auto);
    EXPECT_EQ(colour_depth, ColourDepth::Auto);
    EXPECT_FALSE(once);
    EXPECT_EQ(once_columns, 0);
    EXPECT_EQ(once_rows, 0);
    EXPECT_EQ(bg_name, nullptr);
}

TEST(TermOptions, Words) {
    struct Case {
        std::initializer_list<const char *> words;
        Graphics graphics;
        ColourDepth depth;
        int interval;
    };
    // Later words win ("kitty" then "auto" gives Auto), and "-interval 0" is expected to leave the
    // interval at 1.
    const Case cases[] = {
        {{"-graphics", "blocks"}, Graphics::Blocks, ColourDepth::Auto, 1},
        {{"-graphics", "sixel"}, Graphics::Sixel, ColourDepth::Auto, 1},
        {{"-graphics", "kitty", "-graphics", "auto"}, Graphics::Auto, ColourDepth::Auto, 1},
        {{"-colours", "24bit"}, Graphics::Auto, ColourDepth::TrueColour, 1},
        {{"-colors", "truecolor"}, Graphics::Auto, ColourDepth::TrueColour, 1},
        {{"-colours", "256"}, Graphics::Auto, ColourDepth::Palette256, 1},
        {{"-colours", "16", "-interval", "0"}, Graphics::Auto, ColourDepth::Palette16, 1},
        {{"-interval", "60"}, Graphics::Auto, ColourDepth::Auto, 60},
    };
    for (const Case &c : cases) {
        // The second word names the failing case in the message.
        ASSERT_EQ(parse(c.words), -1) << *(c.words.begin() + 1);
        EXPECT_EQ(graphics, c.graphics) << *(c.words.begin() + 1);
        EXPECT_EQ(colour_depth, c.depth) << *(c.words.begin() + 1);
        EXPECT_EQ(interval, c.interval) << *(c.words.begin() + 1);
    }
}

TEST(TermOptions, OnceGeometry) {
    struct Case {
        const char *geometry;
        int columns, rows;  // -1: refused
    };
    // These cover the edges: 4096 taken and 4097 refused, 'X' as well as 'x', rows 0 when only
    // columns are given, and a number too long for int.
    const Case cases[] = {
        {"80x24", 80, 24}, {"80X24", 80, 24}, {"40", 40, 0},   {"4096x4096", 4096, 4096},
        {"1x1", 1, 1},     {"0x10", -1, -1},  {"10x0", -1, -1}, {"4097x10", -1, -1},
        {"10x", -1, -1},   {"x10", -1, -1},   {"", -1, -1},     {"10x10+0+0", -1, -1},
        {"-10", -1, -1},   {"99999999999", -1, -1},
    };
    for (const Case &c : cases) {
        std::string errors;
        // -once comes first here; the refused cases get the same message, whichever part is wrong.
        const int status = parse({"-once", "-geometry", c.geometry}, &errors);
        if (c.columns < 0) {
            EXPECT_EQ(status, 1) << c.geometry;
            EXPECT_EQ(errors, error(std::string("Bad geometry '") + c.geometry +
                                    "': COLUMNS or COLUMNSxROWS, each 1 to 4096"));
            continue;
        }
        ASSERT_EQ(status, -1) << c.geometry;
        EXPECT_TRUE(once);
        EXPECT_EQ(once_columns, c.columns) << c.geometry;
        EXPECT_EQ(once_rows, c.rows) << c.geometry;
    }
}

TEST(TermOptions, BadCommandLines) {
    struct Case {
        std::initializer_list<const char *> words;
        std::string errors;
    };
    // Unknown words, words that differ only in case, missing values, -geometry without -once, and
    // an out-of-range -border all give status 1, with nothing written to output.
    const Case cases[] = {
        {{"clock"}, usage_text},
        {{"-display", ":0"}, usage_text},
        {{"-title", "x"}, usage_text},
        {{"-graphics", "iterm"}, usage_text},
        {{"-graphics", "Sixel"}, usage_text},
        {{"-colours", "8"}, usage_text},
        {{"-graphics"}, error("Missing argument for '-graphics'")},
        {{"-colours"}, error("Missing argument for '-colours'")},
        {{"-geometry", "80x24"},
         error("-geometry is for -once only: the clock takes the whole terminal")},
        {{"-border", "201"}, error("Value for -border out of range")},
    };
    for (const Case &c : cases) {
        std::string errors;
        std::string output;
        EXPECT_EQ(parse(c.words, &errors, &output), 1) << *c.words.begin();
        EXPECT_EQ(errors, c.errors) << *c.words.begin();
        EXPECT_EQ(output, "") << *c.words.begin();
    }
}

TEST(TermOptions, HelpAndVersion) {
    std::string output;
    // -help still ends with status 0 after another valid option, writing the usage text to output
    // and not to errors.
    EXPECT_EQ(parse({"-once", "-help"}, nullptr, &output), 0);
    EXPECT_EQ(output, usage_text);
    EXPECT_EQ(parse({"-version"}, nullptr, &output), 0);
    EXPECT_EQ(output, std::string("quadrix-term ") + QUADRIX_VERSION + "\n");
}

}  // namespace
