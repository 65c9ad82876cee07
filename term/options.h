// The command line of quadrix-term and the settings it fills.
#pragma once

#include "clock_options.h"  // border, interval, the colours

// How the picture reaches the terminal.
enum class Graphics { Auto, Blocks, Sixel, Kitty };

// How colours are written in blocks: chosen from the terminal, or asked for.
enum class ColourDepth { Auto, TrueColour, Palette256, Palette16 };

// The largest size in cells -geometry takes.
constexpr int LARGEST_ONCE_SIZE = 4096;

// Settings: set by parse_options only, read-only once it has returned.
extern Graphics graphics;      // -graphics
extern ColourDepth colour_depth;  // -colours
extern bool once;              // -once: one picture below the cursor, then the end
extern int once_columns;       // -geometry with -once; 0: the terminal's width
extern int once_rows;          // 0: as many as make the face square

// Puts every setting back to its initial value (the interval at 1 second),
// then reads argv from its second entry on.  Ends the process on a bad
// command line, with -geometry but not -once, and with status 0 after
// -help or -version.
void parse_options(int argc, char **argv);

// Reads COLS or COLSxROWS, each from 1 to LARGEST_ONCE_SIZE; false, leaving
// both as they were, for any other text.  rows becomes 0 when not given.
bool read_cells(const char *text, int &columns, int &rows);

[[noreturn]] void usage();
