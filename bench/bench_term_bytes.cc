// The bytes quadrix-term writes over a minute of a running clock, from
// 10:14:55 (the square slides towards its place for the quarter, and the
// minute turns), for each way of sending the picture: the changes alone
// as it sends them, and the whole picture at every change for comparison.
//
//   bench_term_bytes

#include "blocks.h"
#include "face_fills.h"
#include "kitty.h"
#include "sixel.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// As in the sixel benchmark, pens and fills under these names are recorded into a FaceFills rather
// than drawn.
extern "C" void face_set_pen(int pen) { note_pen(pen); }
extern "C" void face_fill(int x0, int y0, int x1, int y1) { note_fill(x0, y0, x1, y1); }

// Cursor position sequence: terminals count rows and columns from 1, so row 0, column 4 becomes
// ESC [ 1 ; 5 H.
void append_move(std::string &out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

namespace {

constexpr std::uint32_t PENS[5] = {0xffffff, 0xffffff, 0x000000, 0x000000, 0x000000};

// Rounds a pixel box out to whole cells: left and top round down, right and bottom edges round up.
// With 8 x 16 cells, box x 10, width 5 gives left 1 and right (15 + 7) / 8 = 2, so 1 cell wide.
// Coordinates are assumed non-negative.
Box cells_over(const Box &box, int cell_width, int cell_height) {
    const int left = box.x / cell_width;
    const int top = box.y / cell_height;
    return Box{left, top, (box.x + box.width + cell_width - 1) / cell_width - left,
               (box.y + box.height + cell_height - 1) / cell_height - top};
}

enum Way { BLOCKS, SIXEL, KITTY };

// The bytes of the first picture and of the 60 updates after it.
void minute(Way way, int width, int height, int cell_width, int cell_height, long &first,
            long &changes, long &whole) {
    // pixels persists across ticks, because each tick repaints only the changed boxes into it.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // shown starts value-initialised, so tick 0 compares the first face against an empty record.
    FaceFills shown{};
    FaceFills next{};
    std::vector<Box> changed;
    // One CellState is shared by every append_cells call of the minute.
    CellState state;
    first = changes = whole = 0;
    // 61 ticks: the first picture at tick 0, then the 60 updates.
    for (int tick = 0; tick <= 60; tick++) {
        // Seconds since midnight: 10:14:55 is 36895, and tick 5 gives 36900, which is 10:15:00,
        // where the minute turns.
        const int seconds = 10 * 3600 + 14 * 60 + 55 + tick;
        record_face(next, seconds / 3600, seconds / 60 % 60, seconds % 60, width, height, -1, 0,
                    0);
        changed_boxes(shown, next, changed, PENS);
        for (const Box &box : changed)
            paint_fills(next, PENS, pixels.data(), width, box);
        std::string out;
        std::string all;
        const Box area{0, 0, width, height};
        for (const Box &box : changed) {
            if (way == BLOCKS) {
                // For blocks, one character cell covers one pixel column and two pixel rows, hence
                // cells of 1 x 2.
                append_cells(out, pixels.data(), width, width, cells_over(box, 1, 2),
                             ColourDepth::TrueColour, state);
            } else if (way == SIXEL) {
                const Box cells = cells_over(box, cell_width, cell_height);
                // The sixel covers whole cells from the cell's top-left, and clip_box trims any
                // overhang at the right or bottom. At 1080 rows with 16-row cells, the last cell
                // row would reach 1088.
                Box sent{cells.x * cell_width, cells.y * cell_height, cells.width * cell_width,
                         cells.height * cell_height};
                clip_box(sent, area);
                // The cursor is moved to the cell first, since the sixel is drawn from where the
                // cursor stands.
                append_move(out, cells.y, cells.x);
                append_sixel(out, pixels.data(), width, sent, PENS);
            } else if (tick == 0) {
                append_kitty_image(out, pixels.data(), width, area, 1, PENS);
            } else {
                append_kitty_edit(out, pixels.data(), width, box, 1, PENS);
            }
        }
        // The whole-picture figure is built only for sixel and kitty, and only on ticks where
        // something changed; for blocks all stays empty.
        if (!changed.empty()) {
            if (way == SIXEL)
                append_sixel(all, pixels.data(), width, area, PENS);
            else if (way == KITTY)
                append_kitty_image(all, pixels.data(), width, area, 1, PENS);
        }
        shown = next;
        (tick == 0 ? first : changes) += static_cast<long>(out.size());
        if (tick > 0)
            whole += static_cast<long>(all.size());
    }
}

}  // namespace

int main() {
    struct Case {
        const char *name;
        Way way;
        int width, height, cell_width, cell_height;
    };
    // Block cases give pixels at 1 x 2 per cell: 80 x 48 pixels is 80 x 24 cells, and 240 x 134 is
    // 240 x 67.
    const Case cases[] = {
        {"blocks, 80 x 24 cells", BLOCKS, 80, 48, 1, 2},
        {"blocks, 240 x 67 cells", BLOCKS, 240, 134, 1, 2},
        {"sixel, 1920 x 1080 (8 x 16 cells)", SIXEL, 1920, 1080, 8, 16},
        {"kitty, 1920 x 1080", KITTY, 1920, 1080, 8, 16},
        {"sixel, 640 x 384 (8 x 16 cells)", SIXEL, 640, 384, 8, 16},
        {"kitty, 640 x 384", KITTY, 640, 384, 8, 16},
    };
    for (const Case &c : cases) {
        long first = 0;
        long changes = 0;
        long whole = 0;
        minute(c.way, c.width, c.height, c.cell_width, c.cell_height, first, changes, whole);
        std::printf("%-36s first picture %9ld bytes, the next 60 s %8ld bytes", c.name, first,
                    changes);
        if (c.way != BLOCKS)
            std::printf(" (the whole picture at each change: %ld)", whole);
        std::printf("\n");
    }
    return 0;
}
