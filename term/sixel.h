// Pixels as sixel graphics (DEC's, as xterm and foot read them), for a
// picture of a few colours: a colour register for each, every pixel in
// its own colour, no dithering.
#pragma once

#include "boxes.h"

#include <cstdint>
#include <string>

// Appends box of a picture of 0xRRGGBB pixels whose rows are stride apart,
// as one sixel image whose top left is at the cursor.  Each of the
// distinct colours of palette (five, as the pens have them) gets a
// register, in percent as sixel's colours are given; a pixel of another
// colour is not drawn.
void append_sixel(std::string &out, const std::uint32_t *pixels, int stride, const Box &box,
                  const std::uint32_t palette[5]);

// The percent that sixel gives for a colour channel of 0 to 255, to the
// nearest, and the channel that a terminal makes of it again.
int sixel_percent(int channel);
int channel_of_percent(int percent);
