// The visual the clock draws with, its colormap, and the pixel values of
// the five pens in it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

extern Visual *clock_visual;
extern int clock_depth;
extern Colormap clock_colormap;
// False: the clock is black and white, whatever the colour options say.
extern bool drawing_in_colour;
// Black and white of the clock's colormap.
extern unsigned long black_pixel;
extern unsigned long white_pixel;
// By pen; set by choose_pen_pixels.
extern unsigned long pen_pixels[5];

// For a window: the screen's own visual when it is PseudoColor or
// TrueColor, else one of those, with a colormap of its own; without
// either, black and white in the screen's own visual.
void choose_window_visual();

// For the root window's background: the root window's own visual, depth
// and colormap, in colour in a colormap of any colour class, black and
// white in a grey one.
void choose_root_visual();

// For a window of another program: its own visual, depth and colormap (or
// the screen's colormap when it has none), in colour in a colormap of any
// colour class, black and white in a grey one.
void choose_visual_of(const XWindowAttributes &window);

// The pens' pixels from the colour options, each the closest colour the
// colormap can give; a name the server does not know, or cannot give,
// leaves the pen its default, without a message.
void choose_pen_pixels();

// The pens' pixel values as the change finder compares them: pens of one
// colour look alike.
const std::uint32_t *pen_keys();

// The pens' colours as 0xRRGGBB, as the colormap shows them.
void pen_rgb(std::uint32_t rgb[5]);
