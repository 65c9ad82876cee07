// The terminal on standard output: its control strings from terminfo,
// its modes, its size, what it can show, the keys typed in it and the
// signals it sends (SIGHUP when it goes away, SIGWINCH when it is resized).
#pragma once

#include "options.h"

#include <string>

// What the terminal can show, as asked at the start.
struct TerminalKind {
    Graphics graphics;        // Blocks, Sixel or Kitty
    ColourDepth depth;        // TrueColour, Palette256 or Palette16
    int cell_width, cell_height;  // in pixels; 0 when the terminal does not say
};

// The size of the terminal's window: in cells, and in pixels where it says.
struct TerminalSize {
    int columns, rows;
    int width, height;  // 0 when not known
};

// Reads the terminal's description from terminfo for TERM (where there is
// none, ECMA-48's strings stand in).
void load_terminfo();

// The colours of the terminal: COLORTERM of truecolor or 24bit, or
// terminfo's RGB or Tc, give 24 bits; terminfo's colors 256 or more, 256;
// else 16.
ColourDepth terminal_colour_depth();

// Takes the terminal over: keys come one by one without an echo, the
// alternate screen, the cursor hidden.  restore_terminal puts all back, at
// the end of the process too.  Ends the process when the terminal's modes
// cannot be read.
void take_terminal();

// Puts the terminal back as take_terminal found it, as far as it still
// exists; with an image id, deletes kitty's image of that id first.  Does
// nothing the second time.
void restore_terminal();
void forget_kitty_image_on_restore(int id);

// Asks the terminal what it shows (kitty's graphics query, then the
// primary device attributes for sixel, and the window's size in pixels
// where the kernel does not know it), waiting at most 100 ms for the
// answers.  graphics and depth, when not Auto, are taken as given.
TerminalKind probe_terminal(Graphics asked, ColourDepth depth);

// The window's size now; pixels from the kernel, else from the cells at
// cell_width by cell_height (0: not known).
TerminalSize terminal_size(int cell_width, int cell_height);

// Strings of terminfo, appended to out.
void append_clear(std::string &out);       // the screen cleared, the cursor at the top left
void append_reset(std::string &out);       // attributes reset
// append_move is in blocks.h.

// Writes all of text to the terminal; false when it has gone away, or
// when descriptor (given to stop_writing_on) becomes readable while the
// terminal takes nothing more.
bool write_to_terminal(const std::string &text);
void stop_writing_on(int descriptor);

// The descriptor of the terminal's keys, or -1 when there is none.
int terminal_input();

// Reads what is waiting on terminal_input(); true when q, Q or Escape was
// typed, or the terminal has gone away.
bool read_keys();

// The descriptor that becomes readable with SIGHUP or SIGWINCH, which are
// blocked from here on.  read_terminal_signals tells which came: true for
// SIGHUP; resized becomes true for SIGWINCH.
int watch_terminal_signals();
bool read_terminal_signals(int descriptor, bool &resized);

// At the end: SIGHUP, SIGWINCH, SIGINT and SIGTERM ignored and no longer
// blocked, so that none that came (or comes) is left pending when the
// process ends: the sanitizers' leak checker waits for ever on a process
// with a blocked signal pending.  Closes the two signalfd descriptors.
void forget_signals(int terminal_signals, int stop_signals);
