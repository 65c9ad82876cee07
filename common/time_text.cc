/*
 * Formats hour and minute as two digits each: 9 and 5 give "09:05".
 */
#include "time_text.h"

#include <cstdio>

std::string time_as_text(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}
