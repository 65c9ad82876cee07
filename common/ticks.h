// The wall clock of the clocks that stay on screen: the local time of day
// they show, and when they draw, on the wall clock's multiples of their
// interval (at an interval of 10 seconds at :00, :10, :20 ...), a little
// after each, so that the time read then is the new one.
#pragma once

#include <cstdint>

// The local time of day; "Cannot read the local time" ends the process
// when there is none.
void read_local_time(int &hour, int &minute, int &second);

// The wall clock now, in nanoseconds since the epoch.
std::int64_t wall_clock_ns();

// How long a clock that reads the time as now_ns nanoseconds since the
// epoch has until just after the next multiple of interval seconds (at
// least 1), in nanoseconds; never longer than the interval itself.
std::int64_t time_to_next_tick(std::int64_t now_ns, int interval);
