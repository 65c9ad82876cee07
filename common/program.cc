/*
 * Keeps the program's name for its messages and ends the process through end_process. Errors and
 * usage text go to standard error with status 1, and asked-for output goes to standard output with
 * status 0. start_program must run first, so that the name is set and a failing new also ends the
 * process.
 */
#include "program.h"

#include "memory.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

const char *program_name = "";

void set_program_name(const char *argv0) {
    if (argv0 == nullptr)
        argv0 = "";
    // Only the part after the last '/' is kept: "/usr/bin/clock" gives "clock", and a name without
    // '/' stays whole.
    const char *slash = std::strrchr(argv0, '/');
    const char *base = slash != nullptr ? slash + 1 : argv0;
    // A copy of its own, which never fails: without memory the name is
    // read where it stands.
    const std::size_t length = std::strlen(base);
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr) {
        program_name = base;
        return;
    }
    std::memcpy(copy, base, length + 1);
    program_name = copy;
}

void start_program(int argc, char **argv) {
    take_memory_reserve();
    set_program_name(argc > 0 ? argv[0] : nullptr);
    std::set_new_handler(out_of_memory);
}

void fatal_error(const char *format, ...) {
    std::fprintf(stderr, "\nError %s: ", program_name);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputs("\n\n", stderr);
    end_process(1);
}

void show_usage(const char *text) {
    std::fprintf(stderr, text, program_name);
    end_process(1);
}

void print_and_end(const char *format, ...) {
    // Without this, an error flag left by an earlier write would make this write look failed.
    std::clearerr(stdout);
    va_list args;
    va_start(args, format);
    errno = 0;
    const int written = std::vprintf(format, args);
    va_end(args);
    int error = written < 0 ? (errno != 0 ? errno : EIO) : 0;
    // Buffered text may first fail when it is flushed; the first error found is the one reported.
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno;
    if (std::ferror(stdout) && error == 0)
        error = EIO;
    if (error != 0)
        fatal_error("Writing to standard output: %s", std::strerror(error));
    end_process(0);
}
