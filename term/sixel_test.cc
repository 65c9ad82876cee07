// Sixel images read back by a decoder of the test's own: the pixels of the
// box, each in its register's colour, no more and no fewer rows.
#include "sixel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The box as drawn: width * height entries of 0xRRGGBB in row order.
struct Decoded {
    int width = 0, height = 0;  // from the raster attributes
    std::vector<long> pixels;   // -1 where nothing was drawn
};

// Reads only the subset that append_sixel writes. A register is either defined as "#n;2;r;g;b" or
// selected as "#n", and sixels, repeats, '$' and '-' follow until the ESC of the terminator.
Decoded decode(const std::string &text) {
    Decoded picture;
    EXPECT_EQ(text.rfind("\x1bP0;1;0q\"1;1;", 0), 0u);
    // The 5 skips `"1;1;`, the aspect part of the raster attributes, to reach the width.
    std::size_t i = text.find('"') + 5;
    char *end = nullptr;
    picture.width = static_cast<int>(std::strtol(text.c_str() + i, &end, 10));
    // end + 1 steps over the ';' between width and height.
    picture.height = static_cast<int>(std::strtol(end + 1, &end, 10));
    i = static_cast<std::size_t>(end - text.c_str());
    // Starting from -1 makes any pixel that no sixel drew differ from every real colour in the
    // comparisons.
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), -1);
    std::map<int, long> registers;
    int colour = 0;
    int x = 0;
    int band = 0;
    while (i < text.size() && text[i] != '\x1b') {
        const char c = text[i];
        if (c == '#') {
            colour = static_cast<int>(std::strtol(text.c_str() + i + 1, &end, 10));
            i = static_cast<std::size_t>(end - text.c_str());
            // A ';' after the number defines the register's colour; without one, the register is
            // only selected.
            if (text[i] == ';') {
                long rgb = 0;
                EXPECT_EQ(std::strtol(text.c_str() + i + 1, &end, 10), 2);
                for (int k = 0; k < 3; k++)
                    rgb = rgb << 8 | channel_of_percent(static_cast<int>(
                                         std::strtol(end + 1, &end, 10)));
                registers[colour] = rgb;
                i = static_cast<std::size_t>(end - text.c_str());
            }
            continue;
        }
        int count = 1;
        if (c == '!') {
            count = static_cast<int>(std::strtol(text.c_str() + i + 1, &end, 10));
            i = static_cast<std::size_t>(end - text.c_str());
        }
        // The character after a repeat count, or the current one when there is none.
        const char sixel = text[i++];
        if (sixel == '$') {
            x = 0;
        } else if (sixel == '-') {
            x = 0;
            band++;
        } else {
            EXPECT_TRUE(sixel >= '?' && sixel <= '~') << static_cast<int>(sixel);
            for (int k = 0; k < count; k++, x++)
                for (int bit = 0; bit < 6; bit++)
                    if (((sixel - '?') >> bit & 1) != 0) {
                        const int y = band * 6 + bit;
                        // A pixel beyond the raster attributes means too many rows or columns were
                        // drawn.
                        EXPECT_TRUE(x < picture.width && y < picture.height) << x << "," << y;
                        if (x < picture.width && y < picture.height)
                            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
                                registers.at(colour);
                    }
        }
    }
    // Everything up to the terminator must have been read as sixel data.
    EXPECT_EQ(text.substr(i), "\x1b\\");
    return picture;
}

TEST(TermSixel, PercentChannels) {
    // Multiples of 51 survive the percent exactly; others come back within
    // the step of a percent.
    for (int channel = 0; channel <= 255; channel++) {
        // For example, 1 gives 0 percent and comes back as 0, one off; 2.55 channel values to a
        // percent keep every error within 2.
        const int back = channel_of_percent(sixel_percent(channel));
        if (channel % 51 == 0) {
            EXPECT_EQ(back, channel);
        }
        EXPECT_LE(std::abs(back - channel), 2) << channel;
    }
}

TEST(TermSixel, BoxesReadBack) {
    // Pens that share a colour get one register; boxes of any height, not
    // only whole bands, at any place in the picture.
    const std::uint32_t palette[5] = {0xffffff, 0xffffff, 0x000000, 0xff0000, 0x0033cc};
    const int width = 37;
    const int height = 29;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[static_cast<std::size_t>(y * width + x)] =
                palette[(x / 4 + y / 3 + (x * y) % 7 / 6) % 5];
    // The whole picture, an inner box off the band grid, the single bottom-right pixel, and a
    // six-row box starting at row 3.
    for (const Box box : {Box{0, 0, width, height}, Box{5, 7, 20, 13}, Box{36, 28, 1, 1},
                          Box{0, 3, width, 6}}) {
        std::string out;
        append_sixel(out, pixels.data(), width, box, palette);
        const Decoded picture = decode(out);
        ASSERT_EQ(picture.width, box.width);
        ASSERT_EQ(picture.height, box.height);
        // The repeated white must not get a fifth register.
        EXPECT_EQ(out.find("#4;2"), std::string::npos);
        for (int y = 0; y < box.height; y++)
            for (int x = 0; x < box.width; x++)
                ASSERT_EQ(picture.pixels[static_cast<std::size_t>(y * box.width + x)],
                          static_cast<long>(pixels[static_cast<std::size_t>(
                              (box.y + y) * width + box.x + x)]))
                    << box.x << "," << box.y << ": " << x << "," << y;
    }
}

TEST(TermSixel, RunsAreShort) {
    // A plain 600 x 60 picture: ten bands of one run each.
    const std::uint32_t palette[5] = {0x000000, 0x000000, 0x000000, 0x000000, 0x000000};
    std::vector<std::uint32_t> pixels(600 * 60, 0);
    std::string out;
    append_sixel(out, pixels.data(), 600, Box{0, 0, 600, 60}, palette);
    // One register and one run a band is about seven bytes a band, so ten bands plus the header
    // stay well under 150.
    EXPECT_LT(out.size(), 150u) << out;
}

}  // namespace
