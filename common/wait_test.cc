// The loop's wait: woken by a descriptor, by a stop signal, or by the tick.
#include "wait.h"

#include "stop_signals.h"
#include "ticks.h"

#include <gtest/gtest.h>

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace {

constexpr std::int64_t MS = 1000 * 1000;

TEST(Wait, AReadyDescriptorEndsTheWaitBeforeTheTick) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "x", 1), 1);
    // ppoll skips the entry with descriptor -1 and sets its revents to 0, which the test checks
    // below.
    pollfd watched[2] = {{-1, POLLIN, 0}, {pipe_ends[0], POLLIN, 0}};
    // tick starts true so that the test sees the call clear it.
    bool tick = true;
    const std::int64_t start = wall_clock_ns();
    // With an interval of an hour, only the pipe's byte can end the wait this soon.
    EXPECT_EQ(wait_for_tick(watched, 2, 3600, tick), 1);
    EXPECT_LT(wall_clock_ns() - start, 100 * MS);
    EXPECT_FALSE(tick);
    EXPECT_EQ(watched[0].revents, 0);
    EXPECT_EQ(watched[1].revents, POLLIN);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

TEST(Wait, TheTickEndsTheWaitJustAfterTheWallClocksSecond) {
    pollfd nothing{-1, POLLIN, 0};
    bool tick = false;
    EXPECT_EQ(wait_for_tick(&nothing, 1, 1, tick), 0);
    EXPECT_TRUE(tick);
    // Woken a little after the turn of the second, not long after it.
    const std::int64_t into_second = wall_clock_ns() % (1000 * MS);
    // The wait ends LATE_BY, 2 ms, after the second turns; the 200 ms upper bound leaves room for
    // scheduling delay.
    EXPECT_GE(into_second, 2 * MS);
    EXPECT_LT(into_second, 200 * MS);
}

TEST(Wait, AStopSignalWakesTheWaitAndEndsNothing) {
    const int signals = watch_stop_signals();
    for (int signal_number : {SIGTERM, SIGINT}) {
        // The signal is blocked by watch_stop_signals, so it stays pending instead of ending the
        // test. Reading its siginfo below takes it off, so the next round's wait is woken only by
        // its own signal.
        ASSERT_EQ(raise(signal_number), 0);
        pollfd watched{signals, POLLIN, 0};
        bool tick = true;
        EXPECT_EQ(wait_for_tick(&watched, 1, 3600, tick), 1) << signal_number;
        EXPECT_FALSE(tick);
        signalfd_siginfo came{};
        ASSERT_EQ(read(signals, &came, sizeof came), static_cast<ssize_t>(sizeof came));
        EXPECT_EQ(came.ssi_signo, static_cast<unsigned>(signal_number));
    }
    close(signals);
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    // Both signals were read, so none is pending when the mask is restored for the tests that
    // follow.
    sigprocmask(SIG_UNBLOCK, &stopping, nullptr);
}

}  // namespace
