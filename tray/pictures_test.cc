#include "pictures.h"

#include "options.h"
#include "run_to_end_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const std::uint32_t colours[5] = {0x102030, 0xa0b0c0, 0x000000, 0xff0000, 0x00ff00};

void use_sizes(std::initializer_list<const char *> words) {
    CommandLine line("quadrix-tray", words);
    parse_options(line.argc(), line.argv.data());
    make_pictures();
}

// The pixel at x, y of a picture as 0xAARRGGBB.
std::uint32_t pixel(const TrayPicture &picture, int x, int y) {
    const std::uint8_t *p = &picture.bytes[4 * (static_cast<std::size_t>(y) * picture.size + x)];
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

TEST(TrayPictures, EverySizeOpaqueInNetworkOrder) {
    use_sizes({});
    ASSERT_EQ(pictures.size(), 5u);
    const PictureChanges first = draw_pictures(10, 7, 30, colours);
    EXPECT_TRUE(first.icon);
    EXPECT_TRUE(first.text);
    EXPECT_EQ(time_text, "10:07");
    for (const TrayPicture &picture : pictures) {
        ASSERT_EQ(picture.bytes.size(), 4u * picture.size * picture.size);
        // The automatic border is the background's colour, in the corner.
        EXPECT_EQ(pixel(picture, 0, 0), 0xff102030u) << picture.size;
        for (std::size_t i = 0; i < picture.bytes.size(); i += 4)
            ASSERT_EQ(picture.bytes[i], 0xff) << picture.size;
    }
}

TEST(TrayPictures, OnlyWhatChangedIsReported) {
    use_sizes({});
    draw_pictures(10, 7, 30, colours);
    struct Step {
        int hour, minute, second;
        bool icon, text;
    };
    // The same time again changes nothing; the minute's bars and the text
    // change at the turn of the minute, and midnight's text has a leading
    // zero.
    const Step steps[] = {
        {10, 7, 30, false, false},
        {10, 8, 0, true, true},
        {10, 8, 0, false, false},
        {0, 5, 0, true, true},
    };
    for (const Step &step : steps) {
        const PictureChanges changes = draw_pictures(step.hour, step.minute, step.second, colours);
        EXPECT_EQ(changes.icon, step.icon) << step.hour << ":" << step.minute << ":" << step.second;
        EXPECT_EQ(changes.text, step.text) << step.hour << ":" << step.minute << ":" << step.second;
    }
    EXPECT_EQ(time_text, "00:05");
}

TEST(TrayPictures, OneSizeWithItsBorder) {
    // A border of 9 around a picture of 40 leaves the face of 22 without
    // a border, in the middle, and the background around it.
    use_sizes({"-size", "22", "-border", "0"});
    draw_pictures(10, 7, 30, colours);
    const TrayPicture bare = pictures[0];
    use_sizes({"-size", "40", "-border", "9"});
    ASSERT_EQ(pictures.size(), 1u);
    draw_pictures(10, 7, 30, colours);
    const TrayPicture &framed = pictures[0];
    ASSERT_EQ(framed.size, 40);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) {
            const bool inside = x >= 9 && x < 31 && y >= 9 && y < 31;
            ASSERT_EQ(pixel(framed, x, y), inside ? pixel(bare, x - 9, y - 9) : 0xff102030u)
                << x << ", " << y;
        }
}

}  // namespace
