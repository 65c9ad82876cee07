// What the item shows: the face at each of icon_sizes as a panel wants its
// pixels, and the time as text.
#pragma once

#include "face_fills.h"

#include <cstdint>
#include <string>
#include <vector>

struct TrayPicture {
    int size;
    FaceFills face;                   // as last drawn; empty before
    std::vector<std::uint8_t> bytes;  // size * size opaque ARGB32 pixels,
                                      // rows from the top, each in network
                                      // byte order (A, R, G, B)
};

// The pictures, one for each of icon_sizes in its order; empty before
// make_pictures.
extern std::vector<TrayPicture> pictures;

// The time as text, "10:07"; empty before draw_pictures.
extern std::string time_text;

// Makes a picture, not yet drawn, for each of icon_sizes.
void make_pictures();

// What draw_pictures changed.
struct PictureChanges {
    bool icon;  // the pixels of at least one picture
    bool text;  // time_text
};

// Draws every picture for the time with the pens' colours (0xRRGGBB) and
// the border of the options; the first drawing changes everything.
PictureChanges draw_pictures(int hour, int minute, int second, const std::uint32_t colours[5]);
