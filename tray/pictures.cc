/*
 * Keeps one TrayPicture per icon size and redraws the pictures for a given time. draw_pictures
 * records the face at each size and compares it, through changed_boxes, with the face last drawn.
 * It repaints only the pictures that differ or were never painted, then reports whether any pixels
 * or the "HH:MM" text changed. make_pictures reads icon_sizes, so it must follow parse_options and
 * precede draw_pictures.
 */
#include "pictures.h"

#include "clock_options.h"
#include "quadface.h"
#include "options.h"

#include <cstdio>

// The library draws through these.
void face_set_pen(int pen) { note_pen(pen); }
void face_fill(int x0, int y0, int x1, int y1) { note_fill(x0, y0, x1, y1); }

std::vector<TrayPicture> pictures;
std::string time_text;

namespace {

// Scratch for changed_boxes, reused for every picture.
std::vector<Box> differences;
// Reused so that assign, at an unchanged size, needs no new allocation.
std::vector<std::uint32_t> pixels;  // kept from one painting to the next

// Paints face into picture's bytes, the pens as 0xAARRGGBB.
void paint_picture(TrayPicture &picture, const FaceFills &face, const std::uint32_t argb[5]) {
    const int size = picture.size;
    // Filled with the background first; paint_fills then draws the face over the whole picture.
    pixels.assign(static_cast<std::size_t>(size) * size, argb[PEN_BACKGROUND]);
    paint_fills(face, argb, pixels.data(), size, Box{0, 0, size, size});
    picture.bytes.resize(4 * pixels.size());
    std::uint8_t *out = picture.bytes.data();
    // Each 0xAARRGGBB pixel is split most significant byte first, e.g. 0xff102030 becomes ff 10 20
    // 30.
    for (const std::uint32_t pixel : pixels) {
        *out++ = static_cast<std::uint8_t>(pixel >> 24);
        *out++ = static_cast<std::uint8_t>(pixel >> 16);
        *out++ = static_cast<std::uint8_t>(pixel >> 8);
        *out++ = static_cast<std::uint8_t>(pixel);
    }
}

}  // namespace

void make_pictures() {
    // Old pictures are dropped; the new ones have an empty face and no bytes, so the next draw
    // paints them all.
    pictures.clear();
    for (const int size : icon_sizes)
        pictures.push_back(TrayPicture{size, FaceFills{}, {}});
}

PictureChanges draw_pictures(int hour, int minute, int second, const std::uint32_t colours[5]) {
    std::uint32_t argb[5];
    for (int pen = 0; pen < 5; pen++)
        argb[pen] = 0xff000000u | colours[pen];
    PictureChanges changes{false, false};
    for (TrayPicture &picture : pictures) {
        FaceFills face{};
        record_face(face, hour, minute, second, picture.size, picture.size, border, 0, 0);
        changed_boxes(picture.face, face, differences, argb);
        // Empty bytes force the first painting even when the new face shows no differences from
        // the empty one.
        if (!differences.empty() || picture.bytes.empty()) {
            paint_picture(picture, face, argb);
            changes.icon = true;
        }
        // Stored even when nothing was repainted, so the next comparison starts from this face.
        picture.face = face;
    }
    char text[16];
    // Zero-padded, e.g. hour 0 and minute 5 give "00:05"; the seconds never appear, so the text
    // changes at most once a minute.
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    if (time_text != text) {
        time_text = text;
        changes.text = true;
    }
    return changes;
}
