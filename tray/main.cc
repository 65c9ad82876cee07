// quadrix-tray: the clock as an item in the panel's tray, a
// StatusNotifierItem on the session bus whose pictures are the face at the
// sizes panels choose from.
//
// One loop waits for the bus, the stop signals (SIGTERM, SIGINT) and the
// bus's own time-outs, until just after the wall clock's next multiple of
// the interval.  At each multiple the pictures and the text are drawn
// again, and the panel hears only of what changed; between them only the
// bus is answered.

#include "bus.h"
#include "item.h"
#include "menu.h"
#include "options.h"
#include "pen_colours.h"
#include "pictures.h"
#include "program.h"
#include "stop_signals.h"
#include "ticks.h"
#include "wait.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::uint32_t pen_colours[5];

// The bus's time-outs (its answers that never come, its start) on the
// monotonic clock, as a descriptor beside the others: the one wait
// (wait.h) waits at most until the next tick, which can be later.
int bus_timer = -1;
std::uint64_t bus_timer_set = UINT64_MAX;  // when it goes off, in µs; UINT64_MAX: never

void make_bus_timer() {
    bus_timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (bus_timer < 0)
        fatal_error("Cannot make a timer: %s", std::strerror(errno));
}

// Sets the timer to the bus's next time-out, when that has changed.
void set_bus_timer() {
    std::uint64_t when = UINT64_MAX;
    const int r = sd_bus_get_timeout(session_bus, &when);
    if (r < 0)
        bus_lost(r);
    if (when == bus_timer_set)
        return;
    itimerspec setting{};
    if (when != UINT64_MAX) {
        // A time of 0 would stop the timer: "now" is a moment in the past.
        const std::uint64_t at = when == 0 ? 1 : when;
        setting.it_value.tv_sec = static_cast<time_t>(at / 1000000);
        setting.it_value.tv_nsec = static_cast<long>(at % 1000000 * 1000);
    }
    if (timerfd_settime(bus_timer, TFD_TIMER_ABSTIME, &setting, nullptr) < 0)
        fatal_error("Cannot set a timer: %s", std::strerror(errno));
    bus_timer_set = when;
}

// Waits for the bus, a stop signal, the bus's time-out or the next
// multiple of the interval; true once a stop signal has come.  tick tells
// whether the multiple has come.
bool wait_for_work(int signals, bool &tick) {
    const int events = sd_bus_get_events(session_bus);
    if (events < 0)
        bus_lost(events);
    set_bus_timer();
    pollfd watched[3] = {{sd_bus_get_fd(session_bus), static_cast<short>(events), 0},
                         {signals, POLLIN, 0},
                         {bus_timer, POLLIN, 0}};
    const int ready = wait_for_tick(watched, 3, interval, tick);
    if (ready < 0 && errno != EINTR)
        fatal_error("Waiting for the session bus: %s", std::strerror(errno));
    if (ready > 0 && (watched[2].revents & POLLIN) != 0) {
        std::uint64_t expired = 0;
        if (read(bus_timer, &expired, sizeof expired) < 0 && errno != EAGAIN)
            fatal_error("Reading a timer: %s", std::strerror(errno));
        bus_timer_set = UINT64_MAX;
    }
    return ready > 0 && (watched[1].revents & POLLIN) != 0;
}

void draw(bool announced) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    read_local_time(hour, minute, second);
    const PictureChanges changes = draw_pictures(hour, minute, second, pen_colours);
    if (announced)
        announce(changes);
}

int run() {
    const int signals = watch_stop_signals();
    choose_pen_colours(pen_colours);
    make_pictures();
    // The first pictures are read with the properties; nobody has seen
    // others that they would replace.
    draw(false);
    connect_to_session_bus();
    make_bus_timer();
    serve_item();
    serve_menu();
    register_with_watcher();
    bool tick = false;
    bool stopped = false;
    while (!stopped && !quit_chosen) {
        if (tick)
            draw(true);
        process_bus();
        if (quit_chosen)
            break;
        stopped = wait_for_work(signals, tick);
    }
    disconnect_from_session_bus();
    close(bus_timer);
    close(signals);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    start_program(argc, argv);
    parse_options(argc, argv);
    return run();
}
