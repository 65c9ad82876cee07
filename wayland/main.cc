// quadrix-wayland: shows the clock in a window of a Wayland compositor, or
// with -background as the background of every output, and keeps it
// current.
//
// One loop waits for the compositor's connection and the stop signals
// (SIGTERM, SIGINT), until just after the wall clock's next multiple of
// the interval.  At each multiple the surfaces whose picture has changed
// send the change; between them only the compositor's requests are
// answered.

#include "connection.h"
#include "options.h"
#include "pen_colours.h"
#include "program.h"
#include "stop_signals.h"
#include "surfaces.h"
#include "wait.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Waits for the compositor, a stop signal or the next multiple of the
// interval; true once a stop signal has come.  tick tells whether the
// multiple has come.
bool wait_for_work(int signals, bool &tick) {
    while (wl_display_prepare_read(wayland_display) != 0)
        if (wl_display_dispatch_pending(wayland_display) < 0)
            connection_lost();
    pollfd watched[2] = {{wl_display_get_fd(wayland_display), POLLIN, 0}, {signals, POLLIN, 0}};
    if (wl_display_flush(wayland_display) < 0) {
        // A full socket is written as soon as it takes more.
        if (errno != EAGAIN) {
            wl_display_cancel_read(wayland_display);
            connection_lost();
        }
        watched[0].events |= POLLOUT;
    }
    const int ready = wait_for_tick(watched, 2, interval, tick);
    if (ready < 0 && errno != EINTR) {
        wl_display_cancel_read(wayland_display);
        fatal_error("Waiting for the compositor: %s", std::strerror(errno));
    }
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(wayland_display) < 0)
            connection_lost();
    } else {
        wl_display_cancel_read(wayland_display);
    }
    if (wl_display_dispatch_pending(wayland_display) < 0)
        connection_lost();
    return ready > 0 && (watched[1].revents & POLLIN) != 0;
}

int run() {
    const int signals = watch_stop_signals();
    // A file size limit is reported as an error of the buffer that meets
    // it, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    choose_pen_colours(pen_colours);
    connect_to_compositor();
    report_missing_outputs();
    if (!background)
        create_window();
    bool tick = true;
    bool stopped = false;
    while (!stopped && !window_closed) {
        draw_surfaces(tick);
        stopped = wait_for_work(signals, tick);
    }
    destroy_surfaces();
    disconnect_from_compositor();
    close(signals);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    start_program(argc, argv);
    parse_options(argc, argv);
    return run();
}
