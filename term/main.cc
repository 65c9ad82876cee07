// quadrix-term: shows the clock in a terminal.  It takes the whole window
// (the alternate screen, the cursor hidden) and keeps the face filling it,
// in blocks of two pixels to a character cell, or in the window's own
// pixels by sixel graphics or kitty's graphics protocol; with -once it
// writes one picture below the cursor and ends.
//
// One loop waits for the keys, the stop signals (SIGTERM, SIGINT), the
// terminal's signals (SIGHUP, SIGWINCH), or until just after the wall
// clock's next multiple of the interval.  A resize redraws at once; a tick
// sends what changed, and nothing when nothing has.

#include "options.h"
#include "pen_colours.h"
#include "face_fills.h"
#include "face_size.h"
#include "program.h"
#include "screen.h"
#include "stop_signals.h"
#include "terminal.h"
#include "ticks.h"
#include "wait.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

void face_set_pen(int pen) { note_pen(pen); }
void face_fill(int x0, int y0, int x1, int y1) { note_fill(x0, y0, x1, y1); }

namespace {

// -once: the picture at the size asked for, or the terminal's width (in a
// pipe, COLUMNS or 80) and a square face.
int write_once() {
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    int columns = once_columns;
    if (columns == 0) {
        winsize window{};
        const char *given = std::getenv("COLUMNS");
        if (terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_col > 0)
            columns = window.ws_col;
        else if (given != nullptr && std::atoi(given) > 0 && std::atoi(given) <= LARGEST_ONCE_SIZE)
            columns = std::atoi(given);
        else
            columns = 80;
    }
    const int rows = once_rows != 0 ? once_rows : (columns + 1) / 2;
    if (columns < smallest_face_size(border) || 2 * rows < smallest_face_size(border))
        fatal_error("%dx%d cells are too small for the face: it needs %d columns and %d rows",
                    columns, rows, smallest_face_size(border), (smallest_face_size(border) + 1) / 2);
    ColourDepth depth = colour_depth;
    if (depth == ColourDepth::Auto) {
        depth = ColourDepth::TrueColour;
        if (terminal) {
            load_terminfo();
            depth = terminal_colour_depth();
        }
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    read_local_time(hour, minute, second);
    std::string picture;
    append_once_picture(picture, columns, rows, depth, hour, minute, second);
    if (!write_to_terminal(picture))
        fatal_error("Writing to standard output: %s", std::strerror(errno));
    return 0;
}

int run() {
    choose_pen_colours(pen_colours);
    if (once)
        return write_once();
    if (isatty(STDOUT_FILENO) == 0)
        fatal_error("Standard output is not a terminal: the clock takes a terminal's "
                    "window, or writes one picture with -once");
    // A closed pipe or terminal is seen as an error of the write.
    std::signal(SIGPIPE, SIG_IGN);
    const int stop_signals = watch_stop_signals();
    const int terminal_signals = watch_terminal_signals();
    stop_writing_on(stop_signals);
    load_terminfo();
    take_terminal();
    start_screen(probe_terminal(graphics, colour_depth));

    bool resized = true;
    bool tick = true;
    for (;;) {
        if (!update_screen(resized, tick))
            break;
        resized = false;
        pollfd watched[3] = {{stop_signals, POLLIN, 0},
                             {terminal_signals, POLLIN, 0},
                             {terminal_input(), POLLIN, 0}};
        const int count = terminal_input() >= 0 ? 3 : 2;
        const int ready = wait_for_tick(watched, count, interval, tick);
        if (ready < 0 && errno != EINTR) {
            restore_terminal();
            fatal_error("Waiting for the terminal: %s", std::strerror(errno));
        }
        if (ready <= 0)
            continue;
        if ((watched[0].revents & POLLIN) != 0)
            break;
        if ((watched[1].revents & POLLIN) != 0 &&
            read_terminal_signals(terminal_signals, resized))
            break;
        if (count == 3 && (watched[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            read_keys())
            break;
    }
    restore_terminal();
    forget_signals(terminal_signals, stop_signals);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    start_program(argc, argv);
    parse_options(argc, argv);
    return run();
}
