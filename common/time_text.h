// The time as text, for those who read it rather than see the picture:
// window titles, a panel's title and tooltip.
#pragma once

#include <string>

// "10:07": the hour of the day (0 to 23) and the minute, both with two
// digits.
std::string time_as_text(int hour, int minute);
