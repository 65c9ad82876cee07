// The cells that blocks write, read back by a small terminal of the test's
// own: every cell must show its two pixels, whatever the colours were
// before and whichever half block was chosen.
#include "blocks.h"

#include "colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

void append_move(std::string &out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

namespace {

// A screen of cells, each with the colours of its upper and lower pixel
// as a terminal would show them (-1: never written).
struct Screen {
    int columns, rows;
    std::vector<long> upper, lower;
    int row = 0, column = 0;
    long foreground = -1, background = -1;
    int moves = 0, colour_changes = 0;

    Screen(int width, int height)
        : columns(width), rows(height),
          upper(static_cast<std::size_t>(width * height), -1),
          lower(static_cast<std::size_t>(width * height), -1) {}

    void put(long up, long down) {
        ASSERT_TRUE(row >= 0 && row < rows && column >= 0 && column < columns)
            << row << "," << column;
        const auto at = static_cast<std::size_t>(row * columns + column);
        upper[at] = up;
        lower[at] = down;
        column++;
    }

    static long colour_of(const std::vector<int> &p, std::size_t &i) {
        if (p[i + 1] == 2) {
            i += 4;
            return p[i - 2] << 16 | p[i - 1] << 8 | p[i];
        }
        i += 2;
        return static_cast<long>(xterm_colour(p[i]));
    }

    void sgr(const std::vector<int> &p) {
        colour_changes++;
        for (std::size_t i = 0; i < p.size(); i++) {
            const int n = p[i];
            if (n == 0)
                foreground = background = -1;
            else if (n == 38)
                foreground = colour_of(p, i);
            else if (n == 48)
                background = colour_of(p, i);
            else if (n >= 30 && n <= 37)
                foreground = static_cast<long>(xterm_colour(n - 30));
            else if (n >= 90 && n <= 97)
                foreground = static_cast<long>(xterm_colour(n - 90 + 8));
            else if (n >= 40 && n <= 47)
                background = static_cast<long>(xterm_colour(n - 40));
            else if (n >= 100 && n <= 107)
                background = static_cast<long>(xterm_colour(n - 100 + 8));
            else
                ADD_FAILURE() << "SGR " << n;
        }
    }

    void feed(const std::string &text) {
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '\x1b') {
                ASSERT_EQ(text[i + 1], '[');
                std::vector<int> p;
                std::size_t j = i + 2;
                char *end = nullptr;
                for (;;) {
                    p.push_back(static_cast<int>(std::strtol(text.c_str() + j, &end, 10)));
                    j = static_cast<std::size_t>(end - text.c_str());
                    if (text[j] != ';')
                        break;
                    j++;
                }
                if (text[j] == 'm') {
                    sgr(p);
                } else {
                    ASSERT_EQ(text[j], 'H');
                    moves++;
                    row = p[0] - 1;
                    column = p[1] - 1;
                }
                i = j + 1;
            } else if (text.compare(i, 3, "\u2580") == 0) {
                put(foreground, background);
                i += 3;
            } else if (text.compare(i, 3, "\u2584") == 0) {
                put(background, foreground);
                i += 3;
            } else if (text.compare(i, 3, "\u2588") == 0) {
                put(foreground, foreground);
                i += 3;
            } else if (text[i] == ' ') {
                put(background, background);
                i++;
            } else if (text[i] == '\n') {
                row++;
                column = 0;
                i++;
            } else {
                FAIL() << "unexpected byte " << static_cast<int>(text[i]);
            }
        }
    }
};

// A picture of width by 2 * rows pixels in a few colours, each pixel its
// own mixture, so that any cell written from the wrong place shows.
std::vector<std::uint32_t> picture(int width, int rows, int seed) {
    constexpr std::uint32_t colours[] = {0xffffff, 0x000000, 0xff0000, 0x336699, 0x00ff00};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * 2 * rows));
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = colours[(i * 7 + i / 5 + static_cast<std::size_t>(seed)) % 5];
    return pixels;
}

void expect_shows(const Screen &screen, const std::vector<std::uint32_t> &pixels,
                  ColourDepth depth, const Box &cells) {
    for (int row = cells.y; row < cells.y + cells.height; row++)
        for (int column = cells.x; column < cells.x + cells.width; column++) {
            const auto at = static_cast<std::size_t>(row * screen.columns + column);
            const auto up = pixels[static_cast<std::size_t>(2 * row * screen.columns + column)];
            const auto down =
                pixels[static_cast<std::size_t>((2 * row + 1) * screen.columns + column)];
            EXPECT_EQ(screen.upper[at], static_cast<long>(shown_colour(up, depth)))
                << row << "," << column;
            EXPECT_EQ(screen.lower[at], static_cast<long>(shown_colour(down, depth)))
                << row << "," << column;
        }
}

TEST(TermBlocks, EveryCellShowsItsTwoPixels) {
    for (ColourDepth depth :
         {ColourDepth::TrueColour, ColourDepth::Palette256, ColourDepth::Palette16}) {
        const int columns = 13;
        const int rows = 5;
        Screen screen(columns, rows);
        CellState state;
        std::string out;
        auto pixels = picture(columns, rows, 0);
        append_cells(out, pixels.data(), columns, columns, Box{0, 0, columns, rows}, depth,
                     state);
        screen.feed(out);
        expect_shows(screen, pixels, depth, Box{0, 0, columns, rows});
        // Each row needs a move, the first cell of the screen too; the
        // cursor runs on along a row.
        EXPECT_EQ(screen.moves, rows);

        // Part of it changes: only that part is written, over the colours
        // and the cursor the first writing left.
        pixels = picture(columns, rows, 3);
        const Box part{4, 1, 9, 3};
        out.clear();
        append_cells(out, pixels.data(), columns, columns, part, depth, state);
        screen.feed(out);
        expect_shows(screen, pixels, depth, part);
        EXPECT_EQ(screen.upper[0], static_cast<long>(shown_colour(0xffffff, depth)));
    }
}

TEST(TermBlocks, FewestColourChanges) {
    // One colour everywhere: one colour change for the whole screen; and
    // nothing when the same cells are written again with the colour set.
    std::vector<std::uint32_t> plain(8 * 6, 0x102030);
    CellState state;
    std::string out;
    append_cells(out, plain.data(), 8, 8, Box{0, 0, 8, 3}, ColourDepth::TrueColour, state);
    Screen screen(8, 3);
    screen.feed(out);
    EXPECT_EQ(screen.colour_changes, 1);
    // Stripes of two colours in turn flip between the half blocks rather
    // than the colours.
    std::vector<std::uint32_t> stripes(8 * 2);
    for (int x = 0; x < 8; x++) {
        stripes[static_cast<std::size_t>(x)] = x % 2 != 0 ? 0xff0000 : 0x0000ff;
        stripes[static_cast<std::size_t>(8 + x)] = x % 2 != 0 ? 0x0000ff : 0xff0000;
    }
    out.clear();
    Screen striped(8, 1);
    CellState fresh;
    append_cells(out, stripes.data(), 8, 8, Box{0, 0, 8, 1}, ColourDepth::TrueColour, fresh);
    striped.feed(out);
    EXPECT_EQ(striped.colour_changes, 2);
    expect_shows(striped, stripes, ColourDepth::TrueColour, Box{0, 0, 8, 1});
}

TEST(TermBlocks, LastColumnForgetsTheCursor) {
    // After the last column a terminal waits to wrap: the next cell, even
    // the first of the next row, needs a move.
    std::vector<std::uint32_t> plain(4 * 4, 0);
    CellState state;
    std::string out;
    append_cells(out, plain.data(), 4, 4, Box{3, 0, 1, 2}, ColourDepth::TrueColour, state);
    Screen screen(4, 2);
    screen.feed(out);
    EXPECT_EQ(screen.moves, 2);
    EXPECT_EQ(state.column, -1);
}

TEST(TermBlocks, Lines) {
    const int columns = 7;
    const int rows = 3;
    const auto pixels = picture(columns, rows, 1);
    std::string out;
    append_lines(out, pixels.data(), columns, rows, ColourDepth::TrueColour);
    // Each line starts afresh: its colours are set again.
    EXPECT_EQ(out.rfind("\x1b[0m\n"), out.size() - 5);
    Screen screen(columns, rows + 1);
    std::string without_resets;
    for (std::size_t i = 0; i < out.size(); i++) {
        if (out.compare(i, 4, "\x1b[0m") == 0) {
            i += 3;
            continue;
        }
        without_resets += out[i];
    }
    screen.feed(without_resets);
    expect_shows(screen, pixels, ColourDepth::TrueColour, Box{0, 0, columns, rows});
    EXPECT_EQ(screen.moves, 0);
}

}  // namespace
