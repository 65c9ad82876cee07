// The command line of quadrix-tray and the settings it fills.
#pragma once

#include "clock_options.h"  // border, interval, the colours, clock_name

#include <vector>

// The sizes of the pictures a panel chooses from when -size names none.
constexpr int DEFAULT_ICON_SIZES[] = {22, 24, 32, 48, 64};

// The largest picture -size asks for.
constexpr int LARGEST_ICON = 1024;

// Settings: set by parse_options only, read-only once it has returned.
// Besides these, the shared ones: border, interval, the colours, and
// clock_name (the item's Id; null: the program's name).
extern std::vector<int> icon_sizes;  // smallest first, never empty

// Puts every setting back to its initial value, then reads argv from its
// second entry on.  Ends the process on a bad command line, with a message
// when -size is below the smallest face its border allows or above
// LARGEST_ICON, or when no default size has room for the border, and with
// status 0 after -help or -version.
void parse_options(int argc, char **argv);

[[noreturn]] void usage();
