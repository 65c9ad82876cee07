"""quadrix-tray under valgrind with a running clock: no invalid access, no
uninitialised value, no leak, through its updates, the panel's reading of
every property and the menu, a watcher that comes again, and both ends (the
menu's Quit, SIGTERM).  The sanitizer build runs every other test under
AddressSanitizer instead, and skips this one.

TRAY_RUN_SECONDS sets how long the clock runs (10 s by default; CI runs it
for a minute)."""

import os
import signal
import time
import unittest

from gi.repository import GLib

from tray_harness import MENU, MENU_PATH, TrayTestCase, wait_for

VALGRIND = ("valgrind", "--quiet", "--error-exitcode=99", "--leak-check=full",
            "--show-leak-kinds=definite,indirect,possible",
            "--errors-for-leak-kinds=definite,indirect,possible")

RUN_SECONDS = int(os.environ.get("TRAY_RUN_SECONDS", "10"))
START = "@2026-01-01 10:14:50"


@unittest.skipIf(os.environ.get("SANITIZE") == "ON", "valgrind does not run sanitized programs")
class Valgrind(TrayTestCase):
    def run_clock(self, bus):
        """The clock under valgrind, read whole by the panel now and then
        while it runs."""
        watcher = self.watcher(bus)
        clock = self.clock(bus, "-interval", "1", "-border", "1", wrapper=VALGRIND,
                           faketime=START, frozen=False)
        wait_for(lambda: watcher.registered() == [clock.name], "the registration", timeout=60)
        watcher.stop()
        watcher = self.watcher(bus)
        wait_for(lambda: watcher.registered() == [clock.name], "a second registration")
        end = time.monotonic() + RUN_SECONDS
        while time.monotonic() < end:
            bus.call(clock.name, "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                     "GetAll", "s", ("org.kde.StatusNotifierItem",))
            clock.call("GetLayout", "iias", (0, -1, []), path=MENU_PATH, interface=MENU)
            clock.call("GetGroupProperties", "aias", ([0, 1], ["label"]), path=MENU_PATH,
                       interface=MENU)
            clock.call("Scroll", "is", (1, "vertical"))
            time.sleep(1)
        self.assertIsNone(clock.process.poll(), clock.stderr_text())
        return clock

    def test_ended_by_the_menu(self):
        clock = self.run_clock(self.bus())
        clock.call("Event", "isvu", (1, "clicked", GLib.Variant("s", ""), 0), path=MENU_PATH,
                   interface=MENU)
        self.assertExits(clock, 0, timeout=60)
        self.assertEqual(clock.stderr_text(), "")

    def test_ended_by_sigterm(self):
        clock = self.run_clock(self.bus())
        clock.process.send_signal(signal.SIGTERM)
        self.assertExits(clock, 0, timeout=60)
        self.assertEqual(clock.stderr_text(), "")


if __name__ == "__main__":
    unittest.main()
