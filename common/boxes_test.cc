/*
 * Tests clip_box on overlap, touching edges, containment, edges past INT_MAX and a box wholly
 * outside, then clip_boxes and box_area together.
 */
#include "boxes.h"

#include <gtest/gtest.h>

namespace {

TEST(Boxes, ClipBox) {
    struct Case {
        Box box, clip;
        bool kept;
        Box result;
    };
    // Boxes that meet at x 10 share no pixel, so the second case is dropped. In the fourth case
    // the box's right edge stops at 0x7fffffff, leaving 15 columns of the clip.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {}},
        {{3, 4, 2, 2}, {0, 0, 100, 100}, true, {3, 4, 2, 2}},
        {{0, 0, 0x7fffffff, 0x7fffffff}, {0x7ffffff0, 5, 100, 3}, true, {0x7ffffff0, 5, 15, 3}},
        {{-5, -5, 3, 3}, {0, 0, 10, 10}, false, {}},
    };
    for (const Case &c : cases) {
        Box box = c.box;
        EXPECT_EQ(clip_box(box, c.clip), c.kept);
        if (c.kept) {
            EXPECT_EQ(box.x, c.result.x);
            EXPECT_EQ(box.y, c.result.y);
            EXPECT_EQ(box.width, c.result.width);
            EXPECT_EQ(box.height, c.result.height);
        }
    }
}

TEST(Boxes, ClipBoxesDropsThoseOutsideAndAreaCountsTheRest) {
    std::vector<Box> boxes{{0, 0, 4, 4}, {10, 10, 2, 2}, {3, 3, 4, 1}};
    clip_boxes(boxes, Box{2, 2, 6, 6});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(same_box(boxes[0], Box{2, 2, 2, 2}));
    EXPECT_TRUE(same_box(boxes[1], Box{3, 3, 4, 1}));
    EXPECT_FALSE(same_box(boxes[0], Box{2, 2, 2, 3}));
    // The kept boxes give 2 * 2 + 4 * 1 = 8.
    EXPECT_EQ(box_area(boxes), 8);
}

}  // namespace
