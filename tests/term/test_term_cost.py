"""What the clock costs in a terminal, side by side over the same time:
the bytes a running clock writes at 80 x 24 beside tty-clock -s at the
same size, its memory from the start to the end, the same time under
valgrind (or the sanitizers, in their build) ending clean, and a frozen
clock at -interval 2 asleep between its ticks.

The suite measures 15 s; CI runs it once more over a whole minute
(TERM_COST_SECONDS=60), in which the minute turns."""

import os
import shutil
import time
import unittest

from term_harness import (TermTestCase, clock_command, cpu_and_wakeups, expected_cells,
                          picture, process_of, rss_kib, shell_quote, QUADRIX_TERM, wait_for)

SANITIZE = os.environ.get("SANITIZE") == "ON"
MINUTE = int(os.environ.get("TERM_COST_SECONDS", "15"))


class Cost(TermTestCase):
    def test_beside_tty_clock(self):
        if shutil.which("tty-clock") is None:
            raise AssertionError("tty-clock not found (Debian package tty-clock)")
        clock = self.tmux(80, 24)
        other = self.tmux(80, 24)
        idle = self.tmux(80, 24)
        checked = self.tmux(80, 24)
        logs = {name: os.path.join(clock.folder, name) for name in ("clock", "tty-clock")}
        clock.start("COLORTERM=truecolor " + shell_quote([QUADRIX_TERM]))
        other.start("tty-clock -s")
        idle.start(clock_command("-colours", "24bit", "-interval", "2"))
        # valgrind's report goes to a file; a fault in the sanitizers' build
        # ends the program with a status that is not 0.
        report = os.path.join(checked.folder, "valgrind")
        wrapper = [] if SANITIZE else ["valgrind", "-q", "--leak-check=full",
                                       "--errors-for-leak-kinds=definite,indirect",
                                       "--error-exitcode=99", "--log-file=" + report]
        checked.start("COLORTERM=truecolor " + shell_quote([*wrapper, QUADRIX_TERM]))
        self.assertPaneShows(idle, expected_cells(picture(80, 48)), "the frozen face")
        wait_for(lambda: "\u2580" in clock.capture(False) or " " in clock.capture(False),
                 "the running clock")
        time.sleep(1)
        for server, name in ((clock, "clock"), (other, "tty-clock")):
            server.run("pipe-pane", "-t", server.pane, "-o", "cat >> " + logs[name])
        started = time.monotonic()
        clock_pid = process_of(clock)
        memory_before = rss_kib(clock_pid)
        idle_pid = process_of(idle)
        cpu, wakeups = cpu_and_wakeups(idle_pid)
        time.sleep(10)
        cpu_after, wakeups_after = cpu_and_wakeups(idle_pid)
        time.sleep(max(0, MINUTE - (time.monotonic() - started)))
        for server in (clock, other):
            server.run("pipe-pane", "-t", server.pane)
        memory_after = rss_kib(clock_pid)
        written = {name: os.path.getsize(path) if os.path.exists(path) else 0
                   for name, path in logs.items()}
        checked.keys("q")
        wait_for(lambda: checked.status() is not None, "the checked clock to end", timeout=60)

        print("\n%d s at 80x24: quadrix-term wrote %d bytes, tty-clock -s %d"
              % (MINUTE, written["clock"], written["tty-clock"]))
        print("frozen clock at -interval 2, 10 s: %.3f s CPU, %d wakeups"
              % (cpu_after - cpu, wakeups_after - wakeups))
        print("resident memory over the minute: %d KiB, then %d KiB"
              % (memory_before, memory_after))
        self.assertGreater(written["tty-clock"], 0)
        self.assertGreater(written["clock"], 0)
        self.assertLessEqual(written["clock"], written["tty-clock"])
        self.assertLessEqual(cpu_after - cpu, 0.05)
        self.assertGreaterEqual(wakeups_after - wakeups, 4)
        self.assertLessEqual(wakeups_after - wakeups, 7)
        self.assertLessEqual(memory_after - memory_before, 0 if not SANITIZE else 512)
        report_text = ""
        if os.path.exists(report):
            with open(report) as f:
                report_text = f.read()
        self.assertEqual(checked.status(), 0, report_text)
        self.assertEqual(report_text, "")


if __name__ == "__main__":
    unittest.main()
