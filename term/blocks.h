// The picture as character cells, two pixels to a cell: the upper one in
// the foreground colour of an upper half block, the lower one in the
// background (or the other way round with a lower half block, a space or a
// full block where that needs fewer colour changes).
#pragma once

#include "boxes.h"
#include "options.h"

#include <cstdint>
#include <string>

// What the terminal's cursor and colours are, as far as this program
// knows; row and column -1 and the colours not known at first.
struct CellState {
    int row = -1, column = -1;
    bool foreground_known = false, background_known = false;
    std::uint32_t foreground = 0, background = 0;  // as shown_colour gives them
};

// Appends the cells of box (counted in cells) of a picture of 0xRRGGBB
// pixels, two rows of pixels to a row of cells, whose rows are stride
// pixels apart, on a screen columns cells wide, in depth (not Auto).  Only
// the moves and colour changes that state says are needed are written;
// state follows.
void append_cells(std::string &out, const std::uint32_t *pixels, int stride, int columns,
                  const Box &cells, ColourDepth depth, CellState &state);

// The picture of width by 2 * rows pixels as rows of cells, each ended by
// an attribute reset and a line feed, for writing below a cursor.
void append_lines(std::string &out, const std::uint32_t *pixels, int width, int rows,
                  ColourDepth depth);

// Defined by the terminal (terminal.cc; the tests have their own): appends
// what moves the cursor to row and column, counted from 0 at the top left.
void append_move(std::string &out, int row, int column);
