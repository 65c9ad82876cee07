/*
 * Wraps terminfo's lookups in plain functions; read_terminfo must come first, and when it finds no
 * description, have_terminfo makes every lookup answer absent without calling into terminfo.
 */
#include "terminfo.h"

#include <curses.h>
#include <term.h>

namespace {

bool have_terminfo;

}  // namespace

bool read_terminfo(int descriptor) {
    int status = 0;
    have_terminfo = setupterm(nullptr, descriptor, &status) == OK;
    return have_terminfo;
}

const char *terminfo_string(const char *name) {
    if (!have_terminfo)
        return nullptr;
    char *found = tigetstr(name);
    // tigetstr gives -1 for a name that is not a string capability, and null when it is absent;
    // both become null here.
    return found == reinterpret_cast<char *>(-1) ? nullptr : found;
}

bool terminfo_flag(const char *name) { return have_terminfo && tigetflag(name) > 0; }

int terminfo_number(const char *name) {
    if (!have_terminfo)
        return -1;
    const int found = tigetnum(name);
    // tigetnum's -2 (not numeric) and -1 (absent) both become -1.
    return found < 0 ? -1 : found;
}

void append_with_parameters(std::string &out, const char *text, int first, int second) {
    const char *filled = tparm(const_cast<char *>(text), first, second, 0, 0, 0, 0, 0, 0, 0);
    if (filled != nullptr)
        out += filled;
}
