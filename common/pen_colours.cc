/*
 * Chooses the pens' 0xRRGGBB colours by the common rule, reading the names from the given colour
 * database.
 */
#include "pen_colours.h"

void choose_pen_colours(std::uint32_t pens[5], const char *database) {
    pen_colours_by_rule(pens, std::uint32_t{0xffffff}, std::uint32_t{0x000000},
                        [database](const char *name, std::uint32_t fallback) {
                            std::uint32_t rgb = fallback;
                            // An unknown name gives the fallback, with no message.
                            if (name != nullptr && !read_colour(name, rgb, database))
                                rgb = fallback;
                            return rgb;
                        });
}
