// Numbers from the command line.
#pragma once

// Reads a number as atoi does (leading white space, a sign, digits up to the
// first other character, no digits gives 0), but a value beyond the range
// of int saturates at INT_MIN or INT_MAX instead of wrapping.
int read_number(const char *text);
