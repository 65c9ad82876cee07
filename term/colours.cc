/*
 * Maps 0xRRGGBB colours onto xterm's 256-colour palette and writes SGR colour sequences.
 * xterm_colour works out each palette entry from the table of 16, the six cube levels or the grey
 * ramp. nearest scans a range of indices by squared distance, and nearest_256, nearest_16,
 * shown_colour and append_colour all go through it, so the index a sequence names is the one whose
 * colour shown_colour reports.
 */
#include "colours.h"

namespace {

constexpr std::uint32_t SIXTEEN[16] = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

constexpr int CUBE[6] = {0, 95, 135, 175, 215, 255};

int distance(std::uint32_t a, std::uint32_t b) {
    const int red = static_cast<int>(a >> 16 & 0xff) - static_cast<int>(b >> 16 & 0xff);
    const int green = static_cast<int>(a >> 8 & 0xff) - static_cast<int>(b >> 8 & 0xff);
    const int blue = static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff);
    return red * red + green * green + blue * blue;
}

// A linear scan of first to last: the strict < keeps the earlier index on a tie, and the distance
// to best is worked out again on each step.
int nearest(std::uint32_t rgb, int first, int last) {
    int best = first;
    for (int i = first + 1; i <= last; i++)
        if (distance(rgb, xterm_colour(i)) < distance(rgb, xterm_colour(best)))
            best = i;
    return best;
}

void append_number(std::string &out, int number) { out += std::to_string(number); }

}  // namespace

std::uint32_t xterm_colour(int index) {
    if (index < 16)
        return SIXTEEN[index];
    if (index < 232) {
        // Index 17 gives cube 1, whose digits 0, 0, 1 pick levels 0, 0 and 95, so 0x00005f.
        const int cube = index - 16;
        return static_cast<std::uint32_t>(CUBE[cube / 36] << 16 | CUBE[cube / 6 % 6] << 8 |
                                          CUBE[cube % 6]);
    }
    // Greys step by 10 from 8: 232 is 0x080808, and 255 is 8 + 230 = 238, 0xeeeeee.
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
}

int nearest_256(std::uint32_t rgb) { return nearest(rgb & 0xffffff, 16, 255); }

int nearest_16(std::uint32_t rgb) { return nearest(rgb & 0xffffff, 0, 15); }

std::uint32_t shown_colour(std::uint32_t rgb, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Palette256:
        return xterm_colour(nearest_256(rgb));
    case ColourDepth::Palette16:
        return xterm_colour(nearest_16(rgb));
    // Any other depth, Auto included, keeps the 24 bits as they are and drops the top byte.
    default:
        return rgb & 0xffffff;
    }
}

void append_colour(std::string &out, bool foreground, std::uint32_t rgb, ColourDepth depth) {
    out += "\x1b[";
    if (depth == ColourDepth::Palette16) {
        const int index = nearest_16(rgb);
        // Index 9 gives 90 + 9 - 8 = 91, or 101 as a background; index 0 gives 30, or 40.
        append_number(out, (index < 8 ? 30 + index : 90 + index - 8) + (foreground ? 0 : 10));
    } else if (depth == ColourDepth::Palette256) {
        out += foreground ? "38;5;" : "48;5;";
        append_number(out, nearest_256(rgb));
    } else {
        out += foreground ? "38;2;" : "48;2;";
        append_number(out, static_cast<int>(rgb >> 16 & 0xff));
        out += ';';
        append_number(out, static_cast<int>(rgb >> 8 & 0xff));
        out += ';';
        append_number(out, static_cast<int>(rgb & 0xff));
    }
    out += 'm';
}
