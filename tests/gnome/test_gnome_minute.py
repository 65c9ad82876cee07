"""A minute of the extension in a headless GNOME Shell with a running
clock: every screenshot's background below the top bar is the picture of
its second (or of the second before); then the Shell's CPU time for a
minute with the extension off and on, given in the output."""

import os
import time
import unittest

from gnome_shell import Shell, faces_in_log, picture, seconds_between
from clock_tests import wait_until

SECONDS = int(os.environ.get("GNOME_TEST_WAIT", "60"))
COLOURS = {"bg": (255, 255, 255), "ic": (255, 255, 255), "sc": (0, 0, 0), "hc": (0, 0, 0),
           "mc": (0, 0, 0)}


class Minute(unittest.TestCase):
    def test_a_minute(self):
        shell = Shell(offset=1)
        self.addCleanup(shell.close)
        shell.close_overview()

        # The Shell alone, then with the extension: CPU seconds a minute.
        def cpu_per_minute(seconds):
            before = shell.cpu_seconds()
            time.sleep(seconds)
            return (shell.cpu_seconds() - before) * 60 / seconds

        off = cpu_per_minute(SECONDS / 2)
        shell.extension("enable")
        boxes = wait_until(lambda: faces_in_log(shell, 2), "the faces", 30)
        on = cpu_per_minute(SECONDS / 2)

        x, y, width, height = boxes[0]
        panel_bottom = boxes[1][1] + boxes[1][3]
        end = time.monotonic() + SECONDS
        shots = 0
        while time.monotonic() < end:
            shot, before, after = shell.screenshot()
            shown = shot.crop((x, panel_bottom, x + width, y + height)).tobytes()
            choices = seconds_between(before, after)
            self.assertTrue(any(
                picture(width, height, hms, COLOURS).crop((0, panel_bottom, width, height))
                .tobytes() == shown for hms in choices), "a screenshot at %s" % (choices,))
            shots += 1
            time.sleep(max(0, 1 - (time.monotonic() % 1)) + 0.3)
        print("%d screenshots; gnome-shell's CPU a minute: %.2f s without the extension, "
              "%.2f s with it" % (shots, off, on))


if __name__ == "__main__":
    unittest.main()
