// The face as an icon: opaque pixels in the pens' colours, drawn anew
// only when the picture changes.  This binary is the host (face_fills_test.cc
// defines the primitives).
#include "face_icon.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t COLOURS[5] = {0x12ffffff, 0x00eeeeee, 0x00000001, 0x00000002, 0x00000003};

std::uint32_t pixel(const FaceIcon &icon, int x, int y) {
    return icon.pixels[static_cast<std::size_t>(y) * icon.size + x];
}

TEST(FaceIcon, OpaquePixelsInThePensColours) {
    // 64 x 64 at 3:00:00: the square's rim from (12, 3) to (51, 42) with
    // rows from the bottom, so from row 21 to 60 from the top.
    FaceIcon icon{64, {}, {}};
    EXPECT_TRUE(draw_face_icon(icon, 3, 0, 0, COLOURS));
    ASSERT_EQ(icon.pixels.size(), 64u * 64u);
    EXPECT_EQ(pixel(icon, 0, 0), 0xffffffffu);  // the top byte given is not kept
    EXPECT_EQ(pixel(icon, 12, 21), 0xff000001u);
    EXPECT_EQ(pixel(icon, 51, 60), 0xff000001u);
    EXPECT_EQ(pixel(icon, 11, 21), 0xffffffffu);
    EXPECT_EQ(pixel(icon, 14, 23), 0xffeeeeeeu);
    for (std::uint32_t argb : icon.pixels)
        EXPECT_EQ(argb >> 24, 0xffu);
}

TEST(FaceIcon, ChangedOnlyWhenThePictureIs) {
    FaceIcon icon{32, {}, {}};
    EXPECT_TRUE(draw_face_icon(icon, 10, 7, 30, COLOURS));
    const std::vector<std::uint32_t> first = icon.pixels;
    EXPECT_FALSE(draw_face_icon(icon, 10, 7, 30, COLOURS));
    EXPECT_EQ(icon.pixels, first);
    EXPECT_TRUE(draw_face_icon(icon, 10, 37, 30, COLOURS));
    EXPECT_NE(icon.pixels, first);
    // A new size is a new picture.
    icon.size = 48;
    EXPECT_TRUE(draw_face_icon(icon, 10, 37, 30, COLOURS));
    EXPECT_EQ(icon.pixels.size(), 48u * 48u);
}

}  // namespace
