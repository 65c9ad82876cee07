/*
 * Encodes pairs of pixel rows as terminal cells, writing only the cursor moves and colour changes
 * that CellState shows to be needed. append_cells walks a box of cells, reduces each pixel with
 * shown_colour and passes the pair to append_cell. append_cell picks a space, full block or half
 * block and updates state. The same state must carry across calls for the skipped changes to stay
 * right.
 */
#include "blocks.h"

#include "colours.h"

namespace {

constexpr const char UPPER_HALF[] = "\u2580";
constexpr const char LOWER_HALF[] = "\u2584";
constexpr const char FULL_BLOCK[] = "\u2588";

// A colour never matches while it is unknown, so the first cell always writes the colours it uses.
bool is_foreground(const CellState &state, std::uint32_t colour) {
    return state.foreground_known && state.foreground == colour;
}

bool is_background(const CellState &state, std::uint32_t colour) {
    return state.background_known && state.background == colour;
}

void set_foreground(std::string &out, CellState &state, std::uint32_t colour,
                    ColourDepth depth) {
    append_colour(out, true, colour, depth);
    state.foreground = colour;
    state.foreground_known = true;
}

void set_background(std::string &out, CellState &state, std::uint32_t colour,
                    ColourDepth depth) {
    append_colour(out, false, colour, depth);
    state.background = colour;
    state.background_known = true;
}

// One cell whose upper pixel is upper and lower pixel lower, both as
// shown, with the fewest colour changes.
void append_cell(std::string &out, std::uint32_t upper, std::uint32_t lower, ColourDepth depth,
                 CellState &state) {
    // Equal pixels need only one colour: a space if it is the background, a full block if it is
    // the foreground, and otherwise only the background changes.
    if (upper == lower) {
        if (is_background(state, upper)) {
            out += ' ';
        } else if (is_foreground(state, upper)) {
            out += FULL_BLOCK;
        } else {
            set_background(out, state, upper, depth);
            out += ' ';
        }
        return;
    }
    // The half block whose colours need the fewest changes: ▀ draws upper
    // in the foreground, ▄ draws lower in it.
    const bool upper_half = is_background(state, lower) || is_foreground(state, upper) ||
                            !(is_background(state, upper) || is_foreground(state, lower));
    // With foreground A and background B, a cell with upper B and lower A passes none of the tests
    // for upper_half. So ▄ is chosen and no colour is written.
    const std::uint32_t foreground = upper_half ? upper : lower;
    const std::uint32_t background = upper_half ? lower : upper;
    if (!is_foreground(state, foreground))
        set_foreground(out, state, foreground, depth);
    if (!is_background(state, background))
        set_background(out, state, background, depth);
    out += upper_half ? UPPER_HALF : LOWER_HALF;
}

}  // namespace

void append_cells(std::string &out, const std::uint32_t *pixels, int stride, int columns,
                  const Box &cells, ColourDepth depth, CellState &state) {
    for (int row = cells.y; row < cells.y + cells.height; row++) {
        // Cell row r takes pixel rows 2r and 2r+1. The product is taken in ptrdiff_t so it cannot
        // overflow int.
        const std::uint32_t *upper = pixels + static_cast<std::ptrdiff_t>(2 * row) * stride;
        const std::uint32_t *lower = upper + stride;
        for (int column = cells.x; column < cells.x + cells.width; column++) {
            if (state.row != row || state.column != column)
                append_move(out, row, column);
            append_cell(out, shown_colour(upper[column], depth), shown_colour(lower[column], depth),
                        depth, state);
            // After the last column the cursor waits at it for a wrap.
            state.row = row;
            // With 80 columns, writing column 79 leaves column -1, which matches no cell, so the
            // next cell always gets a move.
            state.column = column + 1 < columns ? column + 1 : -1;
        }
    }
}

void append_lines(std::string &out, const std::uint32_t *pixels, int width, int rows,
                  ColourDepth depth) {
    for (int row = 0; row < rows; row++) {
        CellState state;
        state.row = row;
        state.column = 0;
        // Each row starts with fresh colours and with the cursor already at its start, so no move
        // is written. columns is width + 1, so the column never turns -1 within the row.
        append_cells(out, pixels, width, width + 1, Box{0, row, width, 1}, depth, state);
        out += "\x1b[0m\n";
    }
}
