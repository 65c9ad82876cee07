/*
 * Reads what the terminal sends on its input. sequence_end finds where an escape sequence stops.
 * take_answers cuts every complete sequence out of pending and lets read_answer set the fields of
 * TerminalAnswers. take_quit_keys scans pending for the keys that end the clock. Both take
 * functions leave an incomplete sequence in pending, so the next read can append to it and call
 * them again.
 */
#include "answers.h"

#include <cstdlib>

namespace {

// True when wanted is one of the parameters, separated by ';'.
bool has_parameter(const std::string &parameters, const std::string &wanted) {
    // Fields are compared whole, so "4" matches in "62;4;22" but not in "62;14;40". The <= also
    // compares the empty field after a trailing ';'.
    std::size_t start = 0;
    while (start <= parameters.size()) {
        std::size_t end = parameters.find(';', start);
        if (end == std::string::npos)
            end = parameters.size();
        if (parameters.compare(start, end - start, wanted) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool starts(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

void read_answer(const std::string &sequence, TerminalAnswers &answers) {
    if (starts(sequence, "\x1b_Gi=31;OK")) {
        answers.kitty = true;
    } else if (starts(sequence, "\x1b[?") && sequence.back() == 'c') {
        answers.attributes = true;
        // The parameters lie between "ESC[?" and the final 'c'. For the 11 bytes of ESC[?62;4;22c
        // that is substr(3, 7), "62;4;22".
        answers.sixel = has_parameter(sequence.substr(3, sequence.size() - 4), "4");
    } else if (starts(sequence, "\x1b[4;") && sequence.back() == 't') {
        const std::size_t semicolon = sequence.find(';', 4);
        if (semicolon != std::string::npos) {
            // atoi stops at the first non-digit, so ESC[4;156;240t gives height 156, then width
            // 240 from just after the second ';'.
            answers.height = std::atoi(sequence.c_str() + 4);
            answers.width = std::atoi(sequence.c_str() + semicolon + 1);
        }
    }
}

}  // namespace

std::size_t sequence_end(const std::string &text, std::size_t start) {
    if (start + 1 >= text.size())
        return 0;
    const char kind = text[start + 1];
    // A CSI ends at its final byte, the first byte from 0x40 to 0x7e, so ESC[A ends at index 3.
    if (kind == '[') {
        for (std::size_t i = start + 2; i < text.size(); i++)
            if (text[i] >= 0x40 && text[i] <= 0x7e)
                return i + 1;
        return 0;
    }
    // APC, DCS and OSC strings end at BEL or at ESC \. Any other escape is two bytes long, such as
    // Alt-x.
    if (kind == '_' || kind == 'P' || kind == ']') {
        for (std::size_t i = start + 2; i < text.size(); i++) {
            if (text[i] == '\a')
                return i + 1;
            if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\')
                return i + 2;
        }
        return 0;
    }
    return start + 2;
}

void take_answers(std::string &pending, TerminalAnswers &answers) {
    std::size_t i = 0;
    // i is not advanced after an erase, since the next byte has moved to i. The first incomplete
    // sequence stops the loop and stays, with everything after it.
    while ((i = pending.find('\x1b', i)) != std::string::npos) {
        const std::size_t stop = sequence_end(pending, i);
        if (stop == 0)
            break;
        read_answer(pending.substr(i, stop - i), answers);
        pending.erase(i, stop - i);
    }
}

bool take_quit_keys(std::string &pending) {
    for (std::size_t i = 0; i < pending.size();) {
        if (pending[i] == 'q' || pending[i] == 'Q') {
            pending.clear();
            return true;
        }
        if (pending[i] != '\x1b') {
            i++;
            continue;
        }
        // A lone escape is the key; one that starts a sequence is an
        // answer or another key, and is passed over whole.
        if (i + 1 == pending.size()) {
            pending.clear();
            return true;
        }
        const std::size_t stop = sequence_end(pending, i);
        if (stop == 0) {
            pending.erase(0, i);
            return false;
        }
        i = stop;
    }
    pending.clear();
    return false;
}
