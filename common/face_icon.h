// The face as an icon for a panel, a taskbar or a window switcher: size by
// size opaque ARGB pixels, with the border the library chooses for that
// size, in the pens' colours.
#pragma once

#include "face_fills.h"

#include <cstdint>
#include <vector>

struct FaceIcon {
    int size;
    FaceFills face;                     // as last drawn; empty before
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows from the top
};

// Draws icon for the time, its size set, in the pens' colours (0xRRGGBB;
// the top byte is ignored).  Gives true when its pixels have changed since
// the last drawing, as they have at the first; false leaves them as they
// were.
bool draw_face_icon(FaceIcon &icon, int hour, int minute, int second,
                    const std::uint32_t colours[5]);
