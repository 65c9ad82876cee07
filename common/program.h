// How a program names itself in its messages and how it ends: the one
// error path, the usage text, and the output that -help and -version ask
// for.
#pragma once

// The part of argv[0] after its last '/', or all of it.
extern const char *program_name;

void set_program_name(const char *argv0);

// The start of every program: the memory reserve is taken (memory.h), the
// program's name set from argv[0], and an allocation by new that fails made
// to end the process with "Out of memory", as xmalloc's does.
void start_program(int argc, char **argv);

// Writes "\nError NAME: MESSAGE\n\n" to standard error and ends the process
// with status 1.
[[noreturn]] void fatal_error(const char *format, ...)
    __attribute__((format(printf, 1, 2)));

// Writes text, whose one %s stands for the program's name, to standard
// error and ends the process with status 1: the answer to a command line
// that is not understood.
[[noreturn]] void show_usage(const char *text);

// Writes the text made from format to standard output and ends the process
// with status 0; a write that fails ends it with status 1 and "Writing to
// standard output" with the reason.
[[noreturn]] void print_and_end(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The one place where the programs end.  The programs exit; a test build
// links its own version that unwinds back into the test instead.
[[noreturn]] void end_process(int status);
