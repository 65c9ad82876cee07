/*
 * Blocks SIGTERM and SIGINT, then returns a nonblocking, close-on-exec signalfd that reports them.
 * The block comes first because a signal that is not blocked would take its default action and end
 * the process instead of being read.
 */
#include "stop_signals.h"

#include "program.h"

#include <sys/signalfd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

int watch_stop_signals() {
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    if (sigprocmask(SIG_BLOCK, &stopping, nullptr) != 0)
        fatal_error("Cannot block signals: %s", std::strerror(errno));
    const int descriptor = signalfd(-1, &stopping, SFD_CLOEXEC | SFD_NONBLOCK);
    if (descriptor < 0)
        fatal_error("Cannot watch for signals: %s", std::strerror(errno));
    return descriptor;
}
