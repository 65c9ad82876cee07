// What a terminal sends on its input: keys, and the control sequences that
// answer the clock's questions (kitty's graphics query, the window's size
// in pixels, the primary device attributes).
#pragma once

#include <cstddef>
#include <string>

// What the answers said.
struct TerminalAnswers {
    bool kitty = false;       // kitty's graphics query (id 31) answered OK
    bool attributes = false;  // the primary device attributes came; they come last
    bool sixel = false;       // with 4, sixel graphics, among them
    int width = 0, height = 0;  // the window in pixels (CSI 14 t); 0 when not told
};

// The end of the control sequence that starts at text[start] (an escape):
// one past its last byte, or 0 when it is not complete yet.
std::size_t sequence_end(const std::string &text, std::size_t start);

// Takes the complete control sequences out of pending, reading the answers
// among them into answers; keys, and a sequence not complete yet at the
// end, stay.
void take_answers(std::string &pending, TerminalAnswers &answers);

// Takes the keys out of pending: true when q, Q or a lone Escape is among
// them, outside control sequences.  A sequence not complete yet at the end
// stays for the next read.
bool take_quit_keys(std::string &pending);
