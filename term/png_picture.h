// Pixels as a PNG file in memory, for kitty's graphics protocol: a palette
// of the picture's few colours, rows compressed as runs.
#pragma once

#include "boxes.h"

#include <cstdint>
#include <string>

// Replaces out with box of a picture of 0xRRGGBB pixels whose rows are
// stride apart as a PNG file with an entry for each distinct colour of
// palette (five, as the pens have them); a pixel of another colour is
// written in the first.  Ends the process with a message when libpng
// fails.
void make_png(std::string &out, const std::uint32_t *pixels, int stride, const Box &box,
              const std::uint32_t palette[5]);
