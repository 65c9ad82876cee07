"""What the clock costs on the bus: asleep between the multiples of its
interval and silent while the pictures stay the same; with a running clock
NewIcon in exactly the seconds in which one of the pictures changed (as
quadrix-image draws them), NewTitle and NewToolTip once a minute, and
neither descriptors nor memory that grow.

TRAY_RUN_SECONDS sets how long the clock runs (20 s by default; CI runs it
for two minutes)."""

import calendar
import os
import time
import unittest

from tray_harness import (ITEM, TrayTestCase, cpu_and_wakeups, drawn_rgb, rss_kib,
                          wait_for)

SIZES = (22, 24, 32, 48, 64)

# A running clock from 10:14:50: the minute turns at 10:15:00, ten seconds
# in, and then at every minute's start.
START = "2026-01-01 10:14:50"
START_S = calendar.timegm(time.strptime(START, "%Y-%m-%d %H:%M:%S"))
RUN_SECONDS = int(os.environ.get("TRAY_RUN_SECONDS", "20"))


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def hms(seconds):
    day = seconds % 86400
    return day // 3600, day // 60 % 60, day % 60


def changed_seconds(first, last):
    """The seconds from first to last (since the epoch) in which at least
    one of the default pictures differs from the second before."""
    pictures = {}

    def picture(second):
        if second not in pictures:
            pictures[second] = [drawn_rgb(size, hms=hms(second)) for size in SIZES]
        return pictures[second]

    return {second for second in range(first, last + 1)
            if picture(second) != picture(second - 1)}


class Cost(TrayTestCase):
    def test_asleep_and_silent_while_nothing_changes(self):
        bus = self.bus()
        watcher = self.watcher(bus)
        clock = self.clock(bus, "-interval", "2")
        wait_for(lambda: watcher.registered() == [clock.name], "the registration")
        unique = bus.owner(clock.name)
        monitor = self.monitor(bus, "sender='%s'" % unique)
        time.sleep(1)
        cpu, wakeups = cpu_and_wakeups(clock.process.pid)
        time.sleep(10)
        cpu_after, wakeups_after = cpu_and_wakeups(clock.process.pid)
        print("\nquadrix-tray, 10 s idle at -interval 2: %.3f s CPU, %d wakeups"
              % (cpu_after - cpu, wakeups_after - wakeups))
        self.assertLessEqual(cpu_after - cpu, 0.05)
        self.assertLessEqual(wakeups_after - wakeups, 7)
        self.assertGreaterEqual(wakeups_after - wakeups, 4)
        self.assertEqual(monitor.sent_by(unique), 0, monitor.output.text())

    def test_signals_of_a_running_clock(self):
        bus = self.bus()
        watcher = self.watcher(bus)
        signals = self.monitor(bus, "type='signal',interface='%s'" % ITEM)
        clock = self.clock(bus, "-interval", "1", faketime="@" + START, frozen=False)
        wait_for(lambda: watcher.registered() == [clock.name], "the registration")
        unique = bus.owner(clock.name)
        sent = self.monitor(bus, "type='signal',sender='%s'" % unique, pcap=True)
        sent_from = time.time()
        time.sleep(4)
        fds = descriptors(clock.process.pid)
        rss = rss_kib(clock.process.pid)
        wait_for(lambda: len(signals.signals("NewTitle")) >= 1, "the turn of the minute")
        time.sleep(max(0, RUN_SECONDS - 10))
        self.assertIsNone(clock.process.poll(), clock.stderr_text())
        stopped = time.time()
        fds_after = descriptors(clock.process.pid)
        rss_after = rss_kib(clock.process.pid)
        sent_messages, sent_bytes = sent.messages_and_bytes()

        reply = self.monitor(bus, "type='method_return',sender='%s'" % unique, pcap=True)
        clock.property("IconPixmap")
        wait_for(lambda: reply.messages_and_bytes()[0] == 1, "the reply in the capture")
        reply_bytes = reply.messages_and_bytes()[1]

        # Each signal's second on the clock's own running time, from the
        # first NewTitle, which comes at 10:15:00.
        titles = signals.signals("NewTitle")
        anchor = titles[0][0]
        turn = START_S + 10

        def second_of(when):
            return turn + round(when - anchor)

        last = second_of(stopped) - 1
        icons = [second_of(when) for when, _ in signals.signals("NewIcon")
                 if second_of(when) <= last]
        want = changed_seconds(START_S + 1, last)
        self.assertEqual(sorted(icons), sorted(want))
        self.assertEqual(len(icons), len(set(icons)))
        minutes = [second for second in range(START_S + 1, last + 1) if second % 60 == 0]
        self.assertEqual([second_of(when) for when, _ in titles if second_of(when) <= last],
                         minutes)
        self.assertEqual([second_of(when) for when, _ in signals.signals("NewToolTip")
                          if second_of(when) <= last], minutes)

        seconds = last - START_S
        print("\nrunning clock at -interval 1 over %d s: %d NewIcon, %d NewTitle, "
              "%.1f NewIcon a minute; the clock's signals %d messages, %.0f bytes a minute; "
              "an IconPixmap reply %d bytes, so %.0f bytes a minute for a panel that reads "
              "every new icon; %d descriptors, resident %d then %d KiB"
              % (seconds, len(icons), len(minutes), 60 * len(icons) / seconds, sent_messages,
                 60 * sent_bytes / (stopped - sent_from), reply_bytes,
                 60 * len(icons) * reply_bytes / seconds, fds_after, rss, rss_after))
        self.assertEqual(fds_after, fds)
        # The sanitizer's runtime holds freed memory back for a while.
        if os.environ.get("SANITIZE") != "ON":
            self.assertLessEqual(rss_after - rss, 64)


if __name__ == "__main__":
    unittest.main()
