#include "terminal.h"

#include "answers.h"
#include "blocks.h"
#include "kitty.h"
#include "program.h"
#include "terminfo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The strings the clock needs, from terminfo, or ECMA-48's where it has
// none.
struct ControlStrings {
    const char *enter_screen = "\x1b[?1049h";  // smcup
    const char *leave_screen = "\x1b[?1049l";  // rmcup
    const char *hide_cursor = "\x1b[?25l";     // civis
    const char *show_cursor = "\x1b[?25h";     // cnorm
    const char *clear = "\x1b[H\x1b[2J";       // clear
    const char *reset = "\x1b[0m";             // sgr0
    const char *move = nullptr;                // cup; null: ECMA-48's CUP
};

ControlStrings strings;

int input = -1;          // the terminal's keys
bool opened_input;       // input is /dev/tty, opened here
termios saved_modes;
bool taken;              // take_terminal has changed the terminal
int kitty_image;         // deleted on restore when not 0
int stop_writing = -1;   // ends a write that waits, when readable
int input_flags;         // the file status flags as they were
int output_flags;

// Answers read while probing, and keys not yet taken.
std::string pending;

const char *capability(const char *name, const char *fallback) {
    const char *found = terminfo_string(name);
    return found != nullptr ? found : fallback;
}

// Writes text directly, for restoring: nothing is kept when it fails, and
// a terminal that takes nothing for a second is given up.
void write_now(const char *text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd watched{STDOUT_FILENO, POLLOUT, 0};
            if (poll(&watched, 1, 1000) > 0 && (watched.revents & POLLOUT) != 0)
                continue;
            return;
        }
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads what the terminal has sent into pending; false when it has gone
// away.
bool read_pending() {
    char buffer[512];
    for (;;) {
        const ssize_t got = read(input, buffer, sizeof buffer);
        if (got > 0) {
            pending.append(buffer, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof buffer)
                return true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace

void load_terminfo() {
    read_terminfo(STDOUT_FILENO);
    strings.enter_screen = capability("smcup", strings.enter_screen);
    strings.leave_screen = capability("rmcup", strings.leave_screen);
    strings.hide_cursor = capability("civis", strings.hide_cursor);
    strings.show_cursor = capability("cnorm", strings.show_cursor);
    strings.clear = capability("clear", strings.clear);
    strings.reset = capability("sgr0", strings.reset);
    strings.move = capability("cup", nullptr);
}

ColourDepth terminal_colour_depth() {
    const char *colorterm = std::getenv("COLORTERM");
    if (colorterm != nullptr &&
        (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColourDepth::TrueColour;
    if (terminfo_flag("RGB") || terminfo_flag("Tc"))
        return ColourDepth::TrueColour;
    if (terminfo_number("colors") >= 256)
        return ColourDepth::Palette256;
    return ColourDepth::Palette16;
}

void take_terminal() {
    input = isatty(STDIN_FILENO) ? STDIN_FILENO : open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    opened_input = input != STDIN_FILENO && input >= 0;
    const int modes_of = input >= 0 ? input : STDOUT_FILENO;
    if (tcgetattr(modes_of, &saved_modes) != 0)
        fatal_error("Cannot read the terminal's modes: %s", std::strerror(errno));
    termios raw = saved_modes;
    // Keys as they come, without an echo; ^C still sends SIGINT.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(modes_of, TCSANOW, &raw) != 0)
        fatal_error("Cannot set the terminal's modes: %s", std::strerror(errno));
    taken = true;
    if (input >= 0) {
        input_flags = fcntl(input, F_GETFL);
        fcntl(input, F_SETFL, input_flags | O_NONBLOCK);
    }
    // Writes that wait for the terminal wait in poll, beside the stop
    // signals.
    output_flags = fcntl(STDOUT_FILENO, F_GETFL);
    fcntl(STDOUT_FILENO, F_SETFL, output_flags | O_NONBLOCK);
    std::atexit(restore_terminal);
    std::string start = strings.enter_screen;
    start += strings.hide_cursor;
    // A sixel image leaves the cursor at its last row, so that one at the
    // bottom of the window does not scroll it.
    start += "\x1b[?8452h";
    start += strings.clear;
    write_now(start.c_str());
}

void forget_kitty_image_on_restore(int id) { kitty_image = id; }

void restore_terminal() {
    if (!taken)
        return;
    taken = false;
    std::string end;
    if (kitty_image != 0)
        append_kitty_delete(end, kitty_image);
    end += "\x1b[?8452l";
    end += strings.reset;
    end += strings.clear;
    end += strings.show_cursor;
    end += strings.leave_screen;
    write_now(end.c_str());
    // At once: waiting for the output to drain would wait for ever on a
    // terminal that reads nothing.
    tcsetattr(input >= 0 ? input : STDOUT_FILENO, TCSANOW, &saved_modes);
    fcntl(STDOUT_FILENO, F_SETFL, output_flags);
    if (input >= 0) {
        fcntl(input, F_SETFL, input_flags);
        if (opened_input)
            close(input);
    }
    input = -1;
}

TerminalKind probe_terminal(Graphics asked, ColourDepth depth) {
    TerminalKind kind{asked, depth == ColourDepth::Auto ? terminal_colour_depth() : depth, 0,
                      0};
    const TerminalSize size = terminal_size(0, 0);
    if (size.width > 0 && size.height > 0) {
        kind.cell_width = size.width / size.columns;
        kind.cell_height = size.height / size.rows;
    }
    const bool ask_graphics = asked == Graphics::Auto;
    const bool ask_pixels = asked != Graphics::Blocks && kind.cell_width == 0;
    if (input < 0 || (!ask_graphics && !ask_pixels)) {
        if (kind.graphics == Graphics::Auto)
            kind.graphics = Graphics::Blocks;
        return kind;
    }

    std::string question;
    if (ask_graphics)
        append_kitty_query(question, 31);
    if (ask_pixels)
        question += "\x1b[14t";
    // Every terminal answers the primary device attributes, after the
    // others.
    question += "\x1b[c";
    write_now(question.c_str());

    TerminalAnswers answers;
    const std::int64_t end = monotonic_ms() + 100;
    while (!answers.attributes) {
        const std::int64_t left = end - monotonic_ms();
        if (left <= 0)
            break;
        pollfd watched{input, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left)) <= 0 || !read_pending())
            break;
        take_answers(pending, answers);
    }
    // Keys typed meanwhile stay; answers that came late are read as keys
    // and ignored there.
    if (kind.graphics == Graphics::Auto)
        kind.graphics = answers.kitty   ? Graphics::Kitty
                        : answers.sixel ? Graphics::Sixel
                                        : Graphics::Blocks;
    if (kind.cell_width == 0 && answers.width > 0 && answers.height > 0) {
        kind.cell_width = answers.width / size.columns;
        kind.cell_height = answers.height / size.rows;
    }
    return kind;
}

TerminalSize terminal_size(int cell_width, int cell_height) {
    winsize window{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0)
        window = winsize{24, 80, 0, 0};
    TerminalSize size{window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel};
    if (size.width == 0 || size.height == 0) {
        size.width = size.columns * cell_width;
        size.height = size.rows * cell_height;
    }
    return size;
}

void append_clear(std::string &out) { out += strings.clear; }

void append_reset(std::string &out) { out += strings.reset; }

void append_move(std::string &out, int row, int column) {
    if (strings.move != nullptr) {
        append_with_parameters(out, strings.move, row, column);
        return;
    }
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

void stop_writing_on(int descriptor) { stop_writing = descriptor; }

bool write_to_terminal(const std::string &text) {
    const char *next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            // A terminal that reads nothing (a stalled connection) holds the
            // clock here until it does, or until a stop signal comes.
            pollfd watched[2] = {{STDOUT_FILENO, POLLOUT, 0}, {stop_writing, POLLIN, 0}};
            if (poll(watched, stop_writing >= 0 ? 2 : 1, -1) > 0 &&
                (watched[1].revents & POLLIN) != 0)
                return false;
            continue;
        }
        if (written <= 0)
            return false;
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

int terminal_input() { return input; }

bool read_keys() {
    const bool open = read_pending();
    return take_quit_keys(pending) || !open;
}

int watch_terminal_signals() {
    sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGHUP);
    sigaddset(&watched, SIGWINCH);
    if (sigprocmask(SIG_BLOCK, &watched, nullptr) != 0)
        fatal_error("Cannot block signals: %s", std::strerror(errno));
    const int descriptor = signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
    if (descriptor < 0)
        fatal_error("Cannot watch for signals: %s", std::strerror(errno));
    return descriptor;
}

bool read_terminal_signals(int descriptor, bool &resized) {
    signalfd_siginfo info{};
    bool hung_up = false;
    while (read(descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGHUP)
            hung_up = true;
        else if (info.ssi_signo == SIGWINCH)
            resized = true;
    }
    return hung_up;
}

void forget_signals(int terminal_signals, int stop_signals) {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : {SIGHUP, SIGWINCH, SIGINT, SIGTERM}) {
        std::signal(signal_number, SIG_IGN);
        sigaddset(&ending, signal_number);
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    close(terminal_signals);
    close(stop_signals);
}
