#include "screen.h"

#include "blocks.h"
#include "colours.h"
#include "clock_options.h"
#include "face_fills.h"
#include "face_size.h"
#include "kitty.h"
#include "sixel.h"
#include "ticks.h"

#include <algorithm>
#include <vector>

std::uint32_t pen_colours[5];

namespace {

// Kitty's image of the face.
constexpr int KITTY_IMAGE = 7301;

TerminalKind kind;
TerminalSize size;
Graphics shown;  // how the picture is sent at this size

// The picture as it is on the screen, and the face it shows (empty when
// none is).
std::vector<std::uint32_t> pixels;
int width, height;
FaceFills on_screen;
FaceFills next;
std::vector<Box> changed;
CellState cells;
std::string out;

bool fits(int face_width, int face_height) {
    return face_width >= smallest_face_size(border) && face_height >= smallest_face_size(border);
}

// The box of cells that covers a box of pixels, at cell_width by
// cell_height pixels to a cell.
Box cells_over(const Box &box, int cell_width, int cell_height) {
    const int left = box.x / cell_width;
    const int top = box.y / cell_height;
    const int right = (box.x + box.width + cell_width - 1) / cell_width;
    const int bottom = (box.y + box.height + cell_height - 1) / cell_height;
    return Box{left, top, right - left, bottom - top};
}

// The whole window in the background colour, with the notice at its top
// left, as much as fits.
void append_notice() {
    append_reset(out);
    append_colour(out, false, pen_colours[PEN_BACKGROUND], kind.depth);
    append_colour(out, true, pen_colours[PEN_MINUTE], kind.depth);
    for (int row = 0; row < size.rows; row++) {
        append_move(out, row, 0);
        const std::string text = row == 0 ? std::string(TOO_SMALL) : std::string();
        for (int column = 0; column < size.columns; column++)
            out += column < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(column)]
                                                          : ' ';
    }
    append_reset(out);
}

void append_blocks() {
    for (const Box &box : changed)
        append_cells(out, pixels.data(), width, size.columns, cells_over(box, 1, 2), kind.depth,
                     cells);
}

// Sixel images start at the cursor and run down from there; one that
// would start a band below the top of the last row scrolls the window
// instead (xterm).  Changes there send the whole picture with sixel
// scrolling off, which places it at the top left and cuts it at the
// bottom.
void append_sixels() {
    for (const Box &box : changed) {
        const Box area = cells_over(box, kind.cell_width, kind.cell_height);
        if (area.y + area.height >= size.rows) {
            out += "\x1b[?80h";
            append_move(out, 0, 0);
            append_sixel(out, pixels.data(), width, Box{0, 0, width, height}, pen_colours);
            out += "\x1b[?80l";
            return;
        }
    }
    for (const Box &box : changed) {
        const Box area = cells_over(box, kind.cell_width, kind.cell_height);
        Box sent{area.x * kind.cell_width, area.y * kind.cell_height,
                 area.width * kind.cell_width, area.height * kind.cell_height};
        clip_box(sent, Box{0, 0, width, height});
        append_move(out, area.y, area.x);
        append_sixel(out, pixels.data(), width, sent, pen_colours);
    }
}

void append_kitty(bool whole) {
    if (whole) {
        append_move(out, 0, 0);
        append_kitty_image(out, pixels.data(), width, Box{0, 0, width, height}, KITTY_IMAGE,
                           pen_colours);
        return;
    }
    for (const Box &box : changed)
        append_kitty_edit(out, pixels.data(), width, box, KITTY_IMAGE, pen_colours);
}

// Lays the screen out anew for the window's size now.
void resize() {
    size = terminal_size(kind.cell_width, kind.cell_height);
    shown = kind.graphics;
    if (shown != Graphics::Blocks && (size.width <= 0 || size.height <= 0))
        shown = Graphics::Blocks;
    if (shown == Graphics::Blocks) {
        width = size.columns;
        height = 2 * size.rows;
    } else {
        width = size.width;
        height = size.height;
    }
    on_screen.count = 0;
    cells = CellState{};
    if (shown == Graphics::Kitty)
        append_kitty_delete(out, KITTY_IMAGE);
    append_reset(out);
    append_clear(out);
    if (!fits(width, height)) {
        pixels.clear();
        append_notice();
        return;
    }
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

}  // namespace

void start_screen(const TerminalKind &terminal) {
    kind = terminal;
    if (kind.graphics == Graphics::Kitty)
        forget_kitty_image_on_restore(KITTY_IMAGE);
}

bool update_screen(bool resized, bool tick) {
    out.clear();
    if (resized)
        resize();
    if ((resized || tick) && !pixels.empty()) {
        int hour = 0;
        int minute = 0;
        int second = 0;
        read_local_time(hour, minute, second);
        record_face(next, hour, minute, second, width, height, border, 0, 0);
        changed_boxes(on_screen, next, changed, pen_colours);
        for (const Box &box : changed)
            paint_fills(next, pen_colours, pixels.data(), width, box);
        const bool whole = on_screen.count == 0;
        on_screen = next;
        if (shown == Graphics::Sixel)
            append_sixels();
        else if (shown == Graphics::Kitty)
            append_kitty(whole);
        else
            append_blocks();
    }
    return out.empty() || write_to_terminal(out);
}

void append_once_picture(std::string &text, int columns, int rows, ColourDepth depth, int hour,
                         int minute, int second) {
    FaceFills face;
    record_face(face, hour, minute, second, columns, 2 * rows, border, 0, 0);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(columns) * 2 *
                                       static_cast<std::size_t>(rows));
    paint_fills(face, pen_colours, picture.data(), columns, face.area);
    append_lines(text, picture.data(), columns, rows, depth);
}
