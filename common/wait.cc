#include "wait.h"

#include "ticks.h"

#include <ctime>

int wait_for_tick(pollfd watched[], int count, int interval, bool &tick) {
    constexpr std::int64_t NANOSECONDS = 1000 * 1000 * 1000;
    // Relative, and read anew before every wait, so that the clock also
    // runs where the time is frozen or moved for tests.
    const std::int64_t now = wall_clock_ns();
    const std::int64_t wait = time_to_next_tick(now, interval);
    const timespec timeout{static_cast<std::time_t>(wait / NANOSECONDS),
                           static_cast<long>(wait % NANOSECONDS)};
    const int ready = ppoll(watched, static_cast<nfds_t>(count), &timeout, nullptr);
    tick = ready == 0 || wall_clock_ns() >= now + wait;
    return ready;
}
