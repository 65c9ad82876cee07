/*
 * Checks xterm_colour at the palette's edges, that nearest_256 and nearest_16 pick an entry no
 * farther than any other in their ranges, and the exact SGR text that append_colour writes for
 * each depth.
 */
#include "colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Its own sum of squared channel differences, so the checks do not rest on the distance in
// colours.cc.
int distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff);
        sum += d * d;
    }
    return sum;
}

TEST(TermColours, XtermPalette) {
    EXPECT_EQ(xterm_colour(0), 0x000000u);
    EXPECT_EQ(xterm_colour(9), 0xff0000u);
    EXPECT_EQ(xterm_colour(15), 0xffffffu);
    EXPECT_EQ(xterm_colour(16), 0x000000u);
    EXPECT_EQ(xterm_colour(17), 0x00005fu);
    EXPECT_EQ(xterm_colour(196), 0xff0000u);
    EXPECT_EQ(xterm_colour(231), 0xffffffu);
    EXPECT_EQ(xterm_colour(232), 0x080808u);
    EXPECT_EQ(xterm_colour(255), 0xeeeeeeu);
}

TEST(TermColours, NearestIsNearest) {
    // Every colour of the palette finds itself (or its first twin), and a
    // sweep of others finds none nearer than the one chosen.
    for (int i = 16; i < 256; i++)
        EXPECT_EQ(xterm_colour(nearest_256(xterm_colour(i))), xterm_colour(i)) << i;
    // The step of 0x030507 carries across channels, giving 85 samples from 0 up towards 0xffffff
    // rather than an even grid.
    for (std::uint32_t rgb = 0; rgb <= 0xffffff; rgb += 0x030507) {
        const int best = nearest_256(rgb);
        const int best16 = nearest_16(rgb);
        ASSERT_GE(best, 16);
        ASSERT_LT(best16, 16);
        // Only "not nearer" is required, so a tie won by another index still passes.
        for (int i = 16; i < 256; i++)
            ASSERT_GE(distance(rgb, xterm_colour(i)), distance(rgb, xterm_colour(best))) << rgb;
        for (int i = 0; i < 16; i++)
            ASSERT_GE(distance(rgb, xterm_colour(i)), distance(rgb, xterm_colour(best16))) << rgb;
    }
    // Ties go to the lowest index: black is 16, not 0 (the 16 are left
    // out), and white 231 rather than a grey.
    EXPECT_EQ(nearest_256(0x000000), 16);
    EXPECT_EQ(nearest_256(0xffffff), 231);
    // 0x767676 is 118 in each channel, which the ramp hits exactly at 8 + 10 * 11, index 232 + 11
    // = 243.
    EXPECT_EQ(nearest_256(0x767676), 243);
    EXPECT_EQ(nearest_16(0x000000), 0);
    EXPECT_EQ(nearest_16(0xfffffe), 15);
    // 0x000080 is 110 from entry 4 (0x0000ee) in blue alone but 128 from black, so 4 wins.
    EXPECT_EQ(nearest_16(0x000080), 4);
}

TEST(TermColours, Sequences) {
    struct Case {
        bool foreground;
        std::uint32_t rgb;
        ColourDepth depth;
        const char *want;
    };
    // In 256 colours 0x808080 is the grey 128 = 8 + 10 * 12, index 244; in 16, red is index 9 and
    // so 91 + 10 = 101 as a background.
    const Case cases[] = {
        {true, 0x0a0b0c, ColourDepth::TrueColour, "\x1b[38;2;10;11;12m"},
        {false, 0xff8000, ColourDepth::TrueColour, "\x1b[48;2;255;128;0m"},
        {true, 0xff0000, ColourDepth::Palette256, "\x1b[38;5;196m"},
        {false, 0x808080, ColourDepth::Palette256, "\x1b[48;5;244m"},
        {true, 0x000000, ColourDepth::Palette16, "\x1b[30m"},
        {false, 0xc0c0c0, ColourDepth::Palette16, "\x1b[47m"},
        {true, 0xffffff, ColourDepth::Palette16, "\x1b[97m"},
        {false, 0xff0000, ColourDepth::Palette16, "\x1b[101m"},
    };
    for (const Case &c : cases) {
        std::string out = "x";
        append_colour(out, c.foreground, c.rgb, c.depth);
        EXPECT_EQ(out, std::string("x") + c.want) << std::hex << c.rgb;
    }
    EXPECT_EQ(shown_colour(0xff0001, ColourDepth::Palette256), 0xff0000u);
    // Only the low 24 bits survive in true colour.
    EXPECT_EQ(shown_colour(0x12345678, ColourDepth::TrueColour), 0x345678u);
}

}  // namespace
