// The terminal's answers and keys as they come: whole, in pieces, mixed
// with keys, and with keys that only look like the ones that end the clock.
#include "answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case starts from fresh answers, runs take_answers once, and checks every field and what
// stays in pending: keys and an incomplete tail.
TEST(TermAnswers, WhatTerminalsAnswer) {
    struct Case {
        const char *name;
        std::string input;
        bool kitty, attributes, sixel;
        int width, height;
        std::string left;
    };
    // In the kitty error case the APC string is taken out while kitty stays false, since only a
    // reply starting "i=31;OK" counts. The xterm case shows the window size read height first,
    // then width.
    const Case cases[] = {
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, true, false, 0, 0, ""},
        {"xterm as a VT340", "\x1b[4;156;240t\x1b[?63;1;2;4;6;9;15;16;22;28;29c", false, true,
         true, 240, 156, ""},
        {"foot", "\x1b[?62;4;22c", false, true, true, 0, 0, ""},
        {"tmux", "\x1b[?1;2c", false, true, false, 0, 0, ""},
        {"14 or 40 are not 4", "\x1b[?62;14;40c", false, true, false, 0, 0, ""},
        {"an error from kitty's query", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false,
         true, false, 0, 0, ""},
        {"keys stay", "x\x1b[?62;4cq", false, true, true, 0, 0, "xq"},
        {"a piece of an answer stays", "\x1b[?62;4c\x1b_Gi=31;O", false, true, true, 0, 0,
         "\x1b_Gi=31;O"},
        {"no answer yet", "\x1b[?6", false, false, false, 0, 0, "\x1b[?6"},
    };
    for (const Case &c : cases) {
        std::string pending = c.input;
        TerminalAnswers answers;
        take_answers(pending, answers);
        EXPECT_EQ(answers.kitty, c.kitty) << c.name;
        EXPECT_EQ(answers.attributes, c.attributes) << c.name;
        EXPECT_EQ(answers.sixel, c.sixel) << c.name;
        EXPECT_EQ(answers.width, c.width) << c.name;
        EXPECT_EQ(answers.height, c.height) << c.name;
        EXPECT_EQ(pending, c.left) << c.name;
    }
    // An answer that comes in two reads counts once it is whole.
    std::string pending = "\x1b_Gi=31;O";
    // The same pending and answers carry across both calls, as they would across two reads. The
    // second call sees the whole APC string and removes it.
    TerminalAnswers answers;
    take_answers(pending, answers);
    EXPECT_FALSE(answers.kitty);
    pending += "K\x1b\\";
    take_answers(pending, answers);
    EXPECT_TRUE(answers.kitty);
    EXPECT_EQ(pending, "");
}

// take_quit_keys returns whether q, Q or a lone escape came outside sequences. pending is emptied
// unless it ends in an incomplete sequence, which stays without the keys before it.
TEST(TermAnswers, KeysThatEndTheClock) {
    struct Case {
        const char *name;
        std::string input;
        bool quit;
        std::string left;
    };
    // Alt-x is a two-byte escape, and the q inside the APC string is skipped along with that
    // string, so neither ends the clock. Only an escape with nothing after it does.
    const Case cases[] = {
        {"q", "q", true, ""},
        {"Q after others", "abQ", true, ""},
        {"Escape alone", "\x1b", true, ""},
        {"other keys", "x y\r", false, ""},
        {"an arrow key", "\x1b[A", false, ""},
        {"a late answer with a q in it", "\x1b_Gi=31;q\x1b\\", false, ""},
        {"a late answer, then q", "\x1b[?62;4cq", true, ""},
        {"Alt-x", "\x1bx", false, ""},
        {"a piece of a sequence waits", "\x1b[1;", false, "\x1b[1;"},
        {"keys before a piece", "ab\x1b[", false, "\x1b["},
    };
    for (const Case &c : cases) {
        std::string pending = c.input;
        EXPECT_EQ(take_quit_keys(pending), c.quit) << c.name;
        EXPECT_EQ(pending, c.left) << c.name;
    }
}

}  // namespace
