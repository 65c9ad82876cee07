// The clock's picture on the terminal's screen: the face filling the
// window, in blocks of two pixels or in the window's own pixels, kept
// current by sending only what changed.
#pragma once

#include "terminal.h"

#include <cstdint>
#include <string>

// The pens' colours as 0xRRGGBB, chosen before the first picture.
extern std::uint32_t pen_colours[5];

// The notice of a window too small for the face.
constexpr const char TOO_SMALL[] = "Too small for the clock";

// Sets the way the picture is sent, as probe_terminal found it.
void start_screen(const TerminalKind &kind);

// Brings the screen up to date: the whole of it after a resize (and the
// first time), only what changed at a tick, nothing when the picture is
// the same.  Gives false when the terminal has gone away.
bool update_screen(bool resized, bool tick);

// The face of columns by 2 * rows pixels at the time as rows of blocks in
// depth, each ended by a line feed, as -once writes it.
void append_once_picture(std::string &out, int columns, int rows, ColourDepth depth, int hour,
                         int minute, int second);
