// The pens' colours from the colour options: what each pen falls back on,
// and the order in which the names are looked up.
#include "pen_colours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

TEST(PenColours, DefaultsFollowBackgroundAndForeground) {
    struct Case {
        std::initializer_list<const char *> given;  // bg, fg, hc, mc, sc, ic
        std::uint32_t want[5];                       // by pen
    };
    const Case cases[] = {
        // White background and inside, black for the rest.
        {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         {0xffffff, 0xffffff, 0x000000, 0x000000, 0x000000}},
        // The inside follows the background, the rest the foreground.
        {{"navy blue", "snow", nullptr, nullptr, nullptr, nullptr},
         {0x000080, 0x000080, 0xfffafa, 0xfffafa, 0xfffafa}},
        // Each named on its own.
        {{"#010203", "#040506", "#070809", "#0a0b0c", "#0d0e0f", "#101112"},
         {0x010203, 0x101112, 0x0d0e0f, 0x070809, 0x0a0b0c}},
        // Unknown names give the defaults, which follow the known ones.
        {{"no such", "snow", "#12", "nosuch", "", "#gg0000"},
         {0xffffff, 0xffffff, 0xfffafa, 0xfffafa, 0xfffafa}},
        {{"snow", "no such", nullptr, nullptr, nullptr, nullptr},
         {0xfffafa, 0xfffafa, 0x000000, 0x000000, 0x000000}},
    };
    for (const Case &c : cases) {
        const char *const *given = c.given.begin();
        bg_name = given[0];
        fg_name = given[1];
        hc_name = given[2];
        mc_name = given[3];
        sc_name = given[4];
        ic_name = given[5];
        std::uint32_t colours[5] = {};
        choose_pen_colours(colours);
        for (int pen = 0; pen < 5; pen++)
            EXPECT_EQ(colours[pen], c.want[pen])
                << "pen " << pen << ", bg " << (given[0] != nullptr ? given[0] : "(none)");
    }
    bg_name = fg_name = hc_name = mc_name = sc_name = ic_name = nullptr;
}

TEST(PenColours, NamesAreLookedUpInTheOrderOfTheServersAllocations) {
    // An X server hands out colour cells in the order they are asked for:
    // -fg, -bg, -hc, -mc, -sc, -ic, each with the fallback it gets.
    bg_name = "b";
    fg_name = "f";
    hc_name = "h";
    mc_name = "m";
    sc_name = "s";
    ic_name = "i";
    std::vector<std::string> asked;
    int pens[5] = {};
    pen_colours_by_rule(pens, 100, 200, [&asked](const char *name, int fallback) {
        asked.push_back(std::string(name) + " or " + std::to_string(fallback));
        return static_cast<int>(name[0]);
    });
    const std::vector<std::string> want = {"f or 200", "b or 100", "h or 102", "m or 102",
                                           "s or 102", "i or 98"};
    EXPECT_EQ(asked, want);
    EXPECT_EQ(pens[PEN_BACKGROUND], 'b');
    EXPECT_EQ(pens[PEN_INSIDE], 'i');
    EXPECT_EQ(pens[PEN_SQUARE], 's');
    EXPECT_EQ(pens[PEN_HOUR], 'h');
    EXPECT_EQ(pens[PEN_MINUTE], 'm');
    bg_name = fg_name = hc_name = mc_name = sc_name = ic_name = nullptr;
}

}  // namespace
