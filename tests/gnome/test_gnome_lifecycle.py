"""The extension turned off and on, and its faults, in a headless GNOME
Shell: twenty times disabled and enabled leave no actor, timer or signal
handler behind; a broken module and a size the library refuses give one
line in the log, and the Shell runs on."""

import re
import statistics
import time
import unittest

from gnome_shell import UUID, Shell, faces_in_log
from clock_tests import wait_until


def lines(shell, pattern):
    return [line for line in shell.read_log().splitlines() if re.search(pattern, line)]


def actor_counts(shell, event):
    return [int(m.group(1)) for line in lines(shell, "quadrantine-test: " + event)
            for m in [re.search(event + r", (\d+) actors", line)]]


def state(shell):
    return re.search(r"State: (\w+)", shell.run("gnome-extensions", "info", UUID)).group(1)


class Lifecycle(unittest.TestCase):
    def setUp(self):
        self.shell = Shell()
        self.addCleanup(lambda: self.shell.close())
        self.shell.close_overview()

    def test_twenty_times_off_and_on_leave_nothing_behind(self):
        shell = self.shell
        shell.extension("enable")
        wait_until(lambda: faces_in_log(shell, 2), "the faces", 30)
        for cycle in range(1, 21):
            shell.extension("disable")
            wait_until(lambda: len(actor_counts(shell, "disabled")) == cycle, "disable", 10)
            shell.extension("enable")
            wait_until(lambda: len(actor_counts(shell, "enabled")) == cycle + 1, "enable", 10)
        shell.extension("disable")
        wait_until(lambda: len(actor_counts(shell, "disabled")) == 21, "disable", 10)
        disabled = actor_counts(shell, "disabled")
        enabled = actor_counts(shell, "enabled")
        # The Shell makes actors of its own now and then (its app grid, a
        # while after it started, some hundred at once), so the count may
        # step; what a cycle left behind would raise it at every cycle.
        for name, counts in (("disable", disabled), ("enable", enabled)):
            steps = [b - a for a, b in zip(counts, counts[1:])]
            self.assertEqual(statistics.median(steps), 0,
                             "the stage's actors after each %s: %s" % (name, counts))
        # Off: no timer draws and no settings handler builds anything.
        faces_before = len(lines(shell, "quadrantine-test: face "))
        shell.set("bg", "'navy'")
        time.sleep(2.5)
        self.assertEqual(len(lines(shell, "quadrantine-test: face ")), faces_before)
        self.assertEqual(lines(shell, "JS ERROR|JS WARNING|Quadface"), [])
        self.assertEqual(state(shell), "DISABLED")

    def test_a_size_the_library_refuses(self):
        shell = self.shell
        shell.extension("enable")
        wait_until(lambda: faces_in_log(shell, 2), "the faces", 30)
        shell.extension("disable")
        wait_until(lambda: actor_counts(shell, "disabled"), "disable", 10)
        shell.extension("enable")
        wait_until(lambda: len(actor_counts(shell, "enabled")) == 2, "enable", 10)
        shell.set("border", "1000")
        found = wait_until(lambda: lines(shell, "Extension " + UUID), "the log line", 10)
        time.sleep(1.5)
        self.assertEqual(len(lines(shell, "Extension " + UUID)), 1, found)
        self.assertIn("Quadface: border too large", found[0])
        self.assertEqual(state(shell), "ENABLED")
        # A size it takes draws again.
        faces = len(lines(shell, "quadrantine-test: face "))
        shell.set("border", "-1")
        wait_until(lambda: len(lines(shell, "quadrantine-test: face ")) >= faces + 2,
                   "the faces again", 10)
        # Refused, then off: nothing of it is left on the stage.
        shell.set("border", "1000")
        wait_until(lambda: len(lines(shell, "Extension " + UUID)) == 2, "the log line", 10)
        shell.extension("disable")
        wait_until(lambda: len(actor_counts(shell, "disabled")) == 2, "disable", 10)
        first, second = actor_counts(shell, "disabled")
        self.assertEqual(first, second)

    def test_the_preferences_window_opens(self):
        shell = self.shell
        shell.set("bg", "'#123456'")
        shell.set("fg", "'#654321'")
        shell.extension("enable")
        wait_until(lambda: faces_in_log(shell, 2), "the faces", 30)

        def others():
            """Pixels of the middle of the screen in neither of the face's
            colours."""
            middle = shell.screenshot()[0].crop((400, 150, 880, 550))
            return sum(count for count, rgb in middle.getcolors(1 << 20)
                       if rgb not in ((0x12, 0x34, 0x56), (0x65, 0x43, 0x21)))

        self.assertEqual(others(), 0)
        shell.run("gnome-extensions", "prefs", UUID)
        # A window over the middle of the screen, where the face was.
        wait_until(lambda: others() > 100000, "the preferences window", 30, pause=0.5)
        self.assertEqual(lines(shell, "JS ERROR|JS WARNING|Gtk-CRITICAL|Gtk-WARNING"), [])

    def test_a_broken_module(self):
        self.shell.close()
        shell = self.shell = Shell(broken_module=True)
        shell.close_overview()
        shell.extension("enable")
        wait_until(lambda: state(shell) == "ERROR", "the extension's error", 10)
        # One entry of the Shell's log, its stack below it.
        errors = lines(shell, "Extension " + UUID)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("quadface.wasm", errors[0])
        self.assertEqual(lines(shell, "quadrantine-test: face"), [])
        # The Shell runs on, and answers.
        self.assertIn("(<", shell.overview("Get"))
        self.assertIsNone(shell.process.poll())


if __name__ == "__main__":
    unittest.main()
