/*
 * Box helpers: comparison of all four fields, clipping one box or a list of boxes against another,
 * and summing the areas of a list.
 */
#include "boxes.h"

#include <algorithm>

bool same_box(const Box &a, const Box &b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool clip_box(Box &box, const Box &clip) {
    // Edges are worked in long long so that x + width cannot overflow int. For example, x
    // 0x7ffffff0 plus width 100 passes INT_MAX.
    const long long x0 = std::max<long long>(box.x, clip.x);
    const long long y0 = std::max<long long>(box.y, clip.y);
    const long long x1 = std::min<long long>(0LL + box.x + box.width, 0LL + clip.x + clip.width);
    const long long y1 = std::min<long long>(0LL + box.y + box.height, 0LL + clip.y + clip.height);
    // An empty or negative overlap, such as boxes that only touch, gives false and leaves box as
    // it was.
    if (x1 <= x0 || y1 <= y0)
        return false;
    box = Box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
              static_cast<int>(y1 - y0)};
    return true;
}

void clip_boxes(std::vector<Box> &boxes, const Box &clip) {
    // Compacts in place: kept boxes move down over dropped ones in their original order, then the
    // tail is cut off.
    std::size_t kept = 0;
    for (Box box : boxes)
        if (clip_box(box, clip))
            boxes[kept++] = box;
    boxes.resize(kept);
}

long long box_area(const std::vector<Box> &boxes) {
    long long area = 0;
    for (const Box &box : boxes)
        area += static_cast<long long>(box.width) * box.height;
    return area;
}
