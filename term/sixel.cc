/*
 * Writes a box of pixels as one sixel string: a DCS header with raster attributes, a colour
 * register for each distinct pen colour, then bands of six pixel rows. Within a band, each
 * register that has pixels there gets one row of sixels. The rows are joined with '$' so each one
 * starts again at the band's left, and bands are separated with '-'. The masks of one band are
 * built for every register at once in vectors reused across bands and calls. sixel_percent and
 * channel_of_percent convert a channel to and from the percent that sixel colours are given in.
 */
#include "sixel.h"

#include <vector>

namespace {

constexpr int COLOURS = 5;

// The masks of one band of six rows: for each register, the sixel of each
// column.
std::vector<unsigned char> masks[COLOURS];

void append_number(std::string &out, int number) { out += std::to_string(number); }

// One run of count sixels, as "!count" and the sixel where that is
// shorter.
void append_run(std::string &out, unsigned char mask, int count) {
    // Bit 0 of the mask is the band's top row; '?' is the empty sixel and '~' has all six bits
    // set.
    const char sixel = static_cast<char>('?' + mask);
    if (count > 3) {
        out += '!';
        append_number(out, count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// The row of sixels of one register, without the empty ones at its end.
void append_row(std::string &out, const std::vector<unsigned char> &row, int width) {
    // Trailing empty sixels draw nothing and are dropped. Empty ones before a later pixel are
    // still sent, as '?', to move along the row.
    int end = width;
    while (end > 0 && row[static_cast<std::size_t>(end - 1)] == 0)
        end--;
    for (int x = 0; x < end;) {
        const unsigned char mask = row[static_cast<std::size_t>(x)];
        // For masks {1, 1, 1, 1, 0, 2}, this writes "!4@", then "?", then "A".
        int run = x + 1;
        while (run < end && row[static_cast<std::size_t>(run)] == mask)
            run++;
        append_run(out, mask, run - x);
        x = run;
    }
}

}  // namespace

// Rounds to the nearest percent: 128 gives (12800 + 127) / 255 = 50, and channel_of_percent(50)
// gives (12750 + 50) / 100 = 128.
int sixel_percent(int channel) { return (channel * 100 + 127) / 255; }

int channel_of_percent(int percent) { return (percent * 255 + 50) / 100; }

void append_sixel(std::string &out, const std::uint32_t *pixels, int stride, const Box &box,
                  const std::uint32_t palette[5]) {
    // The registers: each distinct colour once.
    std::uint32_t registers[COLOURS];
    // Register numbers follow the pens' order with repeats dropped, so there are at most five.
    int count = 0;
    for (int pen = 0; pen < COLOURS; pen++) {
        const std::uint32_t colour = palette[pen] & 0xffffff;
        bool known = false;
        for (int i = 0; i < count; i++)
            known = known || registers[i] == colour;
        if (!known)
            registers[count++] = colour;
    }

    // Pixels at 1:1, no background of the terminal's own showing through.
    out += "\x1bP0;1;0q\"1;1;";
    // The raster attributes: aspect 1:1, then the box's width and height in pixels.
    append_number(out, box.width);
    out += ';';
    append_number(out, box.height);
    for (int i = 0; i < count; i++) {
        out += '#';
        append_number(out, i);
        // Colour space 2 is RGB, each channel from 0 to 100 percent.
        out += ";2";
        for (int shift : {16, 8, 0}) {
            out += ';';
            append_number(out, sixel_percent(static_cast<int>(registers[i] >> shift & 0xff)));
        }
    }

    const auto width = static_cast<std::size_t>(box.width);
    // Only the first count vectors are sized to this box's width; the others are not used.
    for (int i = 0; i < count; i++)
        masks[i].assign(width, 0);
    for (int top = box.y; top < box.y + box.height; top += 6) {
        for (int i = 0; i < count; i++)
            std::fill(masks[i].begin(), masks[i].end(), 0);
        // The last band may hold fewer than six rows, when the box's height is not a multiple of
        // six.
        for (int y = top; y < top + 6 && y < box.y + box.height; y++) {
            const std::uint32_t *row = pixels + static_cast<std::ptrdiff_t>(y) * stride + box.x;
            const auto bit = static_cast<unsigned char>(1 << (y - top));
            int last = 0;
            for (std::size_t x = 0; x < width; x++) {
                const std::uint32_t colour = row[x] & 0xffffff;
                // A colour found in no register draws no pixel; last is set to 0 only to restart
                // the search at the next pixel.
                if (registers[last] != colour) {
                    last = -1;
                    for (int i = 0; i < count && last < 0; i++)
                        if (registers[i] == colour)
                            last = i;
                    if (last < 0) {
                        last = 0;
                        continue;
                    }
                }
                masks[last][x] |= bit;
            }
        }
        // Each band after the first starts with a graphics new line.
        if (top > box.y)
            out += '-';
        bool first = true;
        for (int i = 0; i < count; i++) {
            bool used = false;
            // A register with no pixels in this band is left out, so a band of one colour is a
            // single row.
            for (unsigned char mask : masks[i])
                used = used || mask != 0;
            if (!used)
                continue;
            // The carriage return goes between rows only, so each register's row overprints the
            // band from its left edge.
            if (!first)
                out += '$';
            first = false;
            out += '#';
            append_number(out, i);
            append_row(out, masks[i], box.width);
        }
    }
    // The string terminator, which ends the DCS.
    out += "\x1b\\";
}
