// terminfo (ncurses' libtinfo) by plain functions: its headers define
// macros for every capability (columns, lines, clear ...), so they stay
// in terminfo.cc alone.
#pragma once

#include <string>

// Reads the description of TERM for the terminal on descriptor; false
// when there is none.
bool read_terminfo(int descriptor);

// A string capability, or null when the terminal has none (or none was
// read).
const char *terminfo_string(const char *name);

// A boolean capability; false when absent.
bool terminfo_flag(const char *name);

// A numeric capability; -1 when absent.
int terminfo_number(const char *name);

// Appends the string capability text with its two parameters filled in.
void append_with_parameters(std::string &out, const char *text, int first, int second);
