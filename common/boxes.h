// Boxes of pixels, as X, Wayland and a pixel buffer count them: x and y
// are the top-left pixel, and a box covers width columns and height rows.
#pragma once

#include <vector>

struct Box {
    int x, y, width, height;
};

bool same_box(const Box &a, const Box &b);

// Cuts box down to its part inside clip; false when nothing is left.
bool clip_box(Box &box, const Box &clip);

// Cuts every box down to its part inside clip, dropping those with none.
void clip_boxes(std::vector<Box> &boxes, const Box &clip);

// The pixels of the boxes together.
long long box_area(const std::vector<Box> &boxes);
