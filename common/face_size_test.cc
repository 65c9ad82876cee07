/*
 * Checks the smallest face size for each border, and that smaller sizes, even INT_MIN, are raised
 * to it.
 */
#include "face_size.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FaceSize, TheSmallestFaceGrowsWithTheBorder) {
    struct Case {
        int border, smallest;
        int size, at_least;
    };
    // A border of 10 gives 2 * 10 + 21 = 41; a border of 0 or below adds nothing.
    const Case cases[] = {
        {-1, 21, 5, 21},   {-1, 21, 300, 300}, {0, 21, 21, 21},
        {10, 41, 40, 41},  {10, 41, 42, 42},   {200, 421, INT_MIN, 421},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(smallest_face_size(c.border), c.smallest) << c.border;
        EXPECT_EQ(at_least_smallest_face(c.size, c.border), c.at_least) << c.border;
    }
}

}  // namespace
