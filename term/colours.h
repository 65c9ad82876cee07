// Colours as a terminal's character cells take them (ECMA-48's SGR): 24-bit
// as they are, or the nearest of the 256 or the 16 that xterm has.
#pragma once

#include "options.h"

#include <cstdint>
#include <string>

// The colour of an index of xterm's 256 as 0xRRGGBB: 0 to 15 its defaults
// for the 16, then the 6 x 6 x 6 cube and the 24 greys.
std::uint32_t xterm_colour(int index);

// The index of the colour of the cube and the greys (16 to 255) nearest to
// rgb, by the sum of the squares of the differences, the lowest index on a
// tie.  The 16 are left out: terminals and their users give them colours
// of their own.
int nearest_256(std::uint32_t rgb);

// The index (0 to 15) of the one of the 16 nearest to rgb, as above.
int nearest_16(std::uint32_t rgb);

// Appends the SGR sequence that makes rgb the foreground (or background)
// colour in depth (which is not Auto): "\e[38;2;R;G;Bm", "\e[38;5;Nm", or
// one of "\e[30m" to "\e[37m" and "\e[90m" to "\e[97m" (40 and 100 for
// backgrounds).
void append_colour(std::string &out, bool foreground, std::uint32_t rgb, ColourDepth depth);

// What a pixel of rgb looks like in depth: rgb itself in 24 bits, else the
// palette's colour that stands for it.
std::uint32_t shown_colour(std::uint32_t rgb, ColourDepth depth);
