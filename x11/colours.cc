#include "colours.h"

#include "connection.h"
#include "pen_colours.h"

#include <X11/Xutil.h>

#include <cstring>

Visual *clock_visual;
int clock_depth;
Colormap clock_colormap;
bool drawing_in_colour;
unsigned long black_pixel;
unsigned long white_pixel;
unsigned long pen_pixels[5];

namespace {

std::uint32_t keys[5];

void take_the_screens_own() {
    clock_visual = DefaultVisual(x_display, screen_number);
    clock_depth = DefaultDepth(x_display, screen_number);
    clock_colormap = DefaultColormap(x_display, screen_number);
    black_pixel = BlackPixel(x_display, screen_number);
    white_pixel = WhitePixel(x_display, screen_number);
}

// Looks for a visual of the given class on the screen.
bool find_visual(int visual_class) {
    XVisualInfo wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.screen = screen_number;
    wanted.c_class = visual_class;
    int count = 0;
    XVisualInfo *list =
        XGetVisualInfo(x_display, VisualScreenMask | VisualClassMask, &wanted, &count);
    if (list == nullptr)
        return false;
    const bool found = count > 0;
    if (found) {
        clock_visual = list[0].visual;
        clock_depth = list[0].depth;
    }
    XFree(list);
    return found;
}

// The pixel of an exact grey level in the clock's colormap, or fallback
// when the colormap has no room for it.
unsigned long grey_pixel(unsigned short level, unsigned long fallback) {
    XColor colour;
    colour.red = colour.green = colour.blue = level;
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(x_display, clock_colormap, &colour) == 0)
        return fallback;
    return colour.pixel;
}

// A colormap for a visual other than the screen's; false when none can be
// made.
bool make_colormap() {
    // The root window fixes the screen as well as the main window would;
    // the windows are created with this colormap.
    const Colormap made = XCreateColormap(x_display, root_window, clock_visual, AllocNone);
    if (made == None)
        return false;
    clock_colormap = made;
    // The screen's black and white pixels belong to its own colormap; in
    // this one they may name any colour, or none.
    black_pixel = grey_pixel(0, black_pixel);
    white_pixel = grey_pixel(65535, white_pixel);
    return true;
}

// The pixel a colour name stands for in the colormap, or fallback.
unsigned long allocate_colour(const char *name, unsigned long fallback) {
    if (name == nullptr)
        return fallback;
    XColor screen_colour;
    XColor exact_colour;
    if (XAllocNamedColor(x_display, clock_colormap, name, &screen_colour, &exact_colour) == 0)
        return fallback;
    return screen_colour.pixel;
}

}  // namespace

void choose_window_visual() {
    take_the_screens_own();
    const int visual_class = clock_visual->c_class;
    drawing_in_colour = visual_class == PseudoColor || visual_class == TrueColor ||
                        find_visual(PseudoColor) || find_visual(TrueColor);
    if (drawing_in_colour && clock_visual != DefaultVisual(x_display, screen_number) &&
        !make_colormap())
        drawing_in_colour = false;
    if (!drawing_in_colour)
        take_the_screens_own();
}

void choose_root_visual() {
    take_the_screens_own();
    drawing_in_colour = clock_visual->c_class != GrayScale && clock_visual->c_class != StaticGray;
}

void choose_visual_of(const XWindowAttributes &window) {
    take_the_screens_own();
    clock_visual = window.visual;
    clock_depth = window.depth;
    drawing_in_colour = clock_visual->c_class != GrayScale && clock_visual->c_class != StaticGray;
    if (window.colormap != None && window.colormap != clock_colormap) {
        clock_colormap = window.colormap;
        black_pixel = grey_pixel(0, black_pixel);
        white_pixel = grey_pixel(65535, white_pixel);
    }
}

void choose_pen_pixels() {
    if (drawing_in_colour) {
        pen_colours_by_rule(pen_pixels, white_pixel, black_pixel, allocate_colour);
    } else {
        pen_pixels[PEN_BACKGROUND] = white_pixel;
        pen_pixels[PEN_INSIDE] = white_pixel;
        pen_pixels[PEN_SQUARE] = black_pixel;
        pen_pixels[PEN_HOUR] = black_pixel;
        pen_pixels[PEN_MINUTE] = black_pixel;
    }
    for (int pen = 0; pen < 5; pen++)
        keys[pen] = static_cast<std::uint32_t>(pen_pixels[pen]);
}

const std::uint32_t *pen_keys() { return keys; }

void pen_rgb(std::uint32_t rgb[5]) {
    XColor colours[5];
    for (int pen = 0; pen < 5; pen++)
        colours[pen].pixel = pen_pixels[pen];
    XQueryColors(x_display, clock_colormap, colours, 5);
    for (int pen = 0; pen < 5; pen++)
        rgb[pen] = (colours[pen].red >> 8) << 16 | (colours[pen].green >> 8) << 8 |
                   colours[pen].blue >> 8;
}
