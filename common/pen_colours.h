// The colours of the five pens from the colour options, by the one rule of
// every clock: the background white and the foreground black unless they
// are named; the inside of the square follows the background, and the rim,
// the hour and the minutes follow the foreground, unless they are named
// themselves.  A name that names no colour counts as not given, without a
// message.
#pragma once

#include "clock_options.h"
#include "colour_names.h"
#include "quadface.h"

#include <cstdint>

// The rule for colours of any kind (X pixels, 0xRRGGBB): colour_of(name,
// fallback) gives the colour that name stands for, or fallback when name is
// null or names none.  The names are looked up in this order: -fg, -bg,
// -hc, -mc, -sc, -ic (in which an X server allocates them).
template <typename Colour, typename ColourOf>
void pen_colours_by_rule(Colour pens[5], Colour white, Colour black, ColourOf colour_of) {
    const Colour foreground = colour_of(fg_name, black);
    pens[PEN_BACKGROUND] = colour_of(bg_name, white);
    pens[PEN_HOUR] = colour_of(hc_name, foreground);
    pens[PEN_MINUTE] = colour_of(mc_name, foreground);
    pens[PEN_SQUARE] = colour_of(sc_name, foreground);
    pens[PEN_INSIDE] = colour_of(ic_name, pens[PEN_BACKGROUND]);
}

// The pens as 0xRRGGBB, for the clocks without an X server: the names as
// read_colour reads them, from database.
void choose_pen_colours(std::uint32_t pens[5], const char *database = X_COLOUR_DATABASE);
