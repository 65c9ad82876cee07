/*
 * Draws the face into an icon's pixels only when its picture changes. It compares the new fills
 * with the last ones, with pens of one opaque colour counting as alike.
 */
#include "face_icon.h"

#include "quadface.h"

namespace {

std::vector<Box> differences;

}  // namespace

bool draw_face_icon(FaceIcon &icon, int hour, int minute, int second,
                    const std::uint32_t colours[5]) {
    std::uint32_t argb[5];
    for (int pen = 0; pen < 5; pen++)
        argb[pen] = 0xff000000u | colours[pen];
    FaceFills face;
    record_face(face, hour, minute, second, icon.size, icon.size, -1, 0, 0);
    changed_boxes(icon.face, face, differences, argb);
    icon.face = face;
    const std::size_t count = static_cast<std::size_t>(icon.size) * icon.size;
    // Unchanged fills are not enough: pixels of another count (none yet, or an old size) are
    // painted anyway.
    if (differences.empty() && icon.pixels.size() == count)
        return false;
    icon.pixels.assign(count, argb[PEN_BACKGROUND]);
    paint_fills(face, argb, icon.pixels.data(), icon.size, Box{0, 0, icon.size, icon.size});
    return true;
}
