"""The extension in a headless GNOME Shell at a known time: the background
below the top bar and the top bar's clock are quadrix-image's pictures at
their sizes, in the settings' colours, before and after a change; two
monitors get a face each."""

import time
import unittest

from gnome_shell import Shell, fake_offset, faces_in_log, picture, seconds_between
from clock_tests import wait_until

TIME = (10, 7, 30)

# Settings, and the five pens they give as quadrix-image's options: the
# inside follows bg, the rim, the hour and the minutes follow fg; X's #f00
# is 240, 0, 0.
COLOURS = [
    ({"bg": "'#123456'", "fg": "'navy'"},
     {"bg": (0x12, 0x34, 0x56), "ic": (0x12, 0x34, 0x56), "sc": (0, 0, 128), "hc": (0, 0, 128),
      "mc": (0, 0, 128)}),
    ({"bg": "'Light Goldenrod Yellow'", "fg": "'gray20'", "hc": "'#f00'", "ic": "'DarkGrey'",
      "mc": "'no such colour'"},
     {"bg": (250, 250, 210), "ic": (169, 169, 169), "sc": (51, 51, 51), "hc": (240, 0, 0),
      "mc": (51, 51, 51)}),
]
DEFAULT = {"bg": (255, 255, 255), "ic": (255, 255, 255), "sc": (0, 0, 0), "hc": (0, 0, 0),
           "mc": (0, 0, 0)}


def matches(shot, box, hms_choices, colours, border=None):
    """The time whose picture the box of the screenshot shows, or None."""
    x, y, width, height = box
    region = shot.crop((x, y, x + width, y + height)).tobytes()
    for hms in hms_choices:
        if picture(width, height, hms, colours, border).tobytes() == region:
            return hms
    return None


def check_faces(test, shell, boxes, colours, border=None):
    """Waits until every face on screen is its picture (the background ones
    below the top bar), and gives the seconds that took."""
    top_bar = boxes[-1]
    panel_bottom = top_bar[1] + top_bar[3]
    started = time.monotonic()
    last = None

    def all_match():
        nonlocal last
        shot, before, after = shell.screenshot()
        choices = seconds_between(before, after)
        for x, y, width, height in boxes[:-1]:
            cut = panel_bottom - y if y < panel_bottom else 0
            for hms in choices:
                expected = picture(width, height, hms, colours, border)
                if (expected.crop((0, cut, width, height)).tobytes()
                        == shot.crop((x, y + cut, x + width, y + height)).tobytes()):
                    break
            else:
                last = shot
                return False
        if matches(shot, top_bar, choices, colours) is None:
            last = shot
            return False
        return True

    try:
        wait_until(all_match, "the faces' pictures", 30, pause=0.2)
    except AssertionError:
        if last is not None:
            last.save("/tmp/quadrantine-gnome-last.png")
        raise
    return time.monotonic() - started


class Pictures(unittest.TestCase):
    def start(self, monitors, faces):
        shell = Shell(monitors, offset=fake_offset(TIME))
        self.addCleanup(shell.close)
        shell.close_overview()
        self.enabled = time.monotonic()
        shell.extension("enable")
        boxes = wait_until(lambda: faces_in_log(shell, faces), "the extension's faces", 30)
        return shell, boxes

    def test_one_monitor_and_the_top_bar(self):
        began = time.monotonic()
        shell, boxes = self.start(["1280x720"], 2)
        self.assertEqual(boxes[0], (0, 0, 1280, 720))
        width, height = boxes[1][2:]
        self.assertEqual(width, height, "a square as high as the top bar")
        check_faces(self, shell, boxes, DEFAULT)
        now = time.monotonic()
        print("the first exact pictures %.2f s after the Shell started, %.2f s after "
              "gnome-extensions enable" % (now - began, now - self.enabled))
        for settings, colours in COLOURS:
            with self.subTest(settings=settings):
                for key in ("bg", "fg", "ic", "sc", "hc", "mc"):
                    shell.set(key, settings.get(key, "''"))
                boxes = wait_until(lambda: faces_in_log(shell, 2), "faces", 10)
                check_faces(self, shell, boxes, colours)
        # The border is the background's; the top bar keeps the library's.
        shell.set("border", "40")
        time.sleep(1)
        check_faces(self, shell, faces_in_log(shell, 2), colours, border=40)
        # A wider clock in the top bar.
        shell.set("top-bar-width", "60")
        time.sleep(1)
        boxes = faces_in_log(shell, 2)
        self.assertEqual(boxes[1][2], 60)
        check_faces(self, shell, boxes, colours, border=40)

    def test_enabled_when_the_shell_starts(self):
        # As at a login: the extension is enabled while the Shell sets up.
        began = time.monotonic()
        shell = Shell(offset=fake_offset(TIME), enabled_at_start=True)
        self.addCleanup(shell.close)
        shell.close_overview()
        boxes = wait_until(lambda: faces_in_log(shell, 2), "the extension's faces", 30)
        check_faces(self, shell, boxes, DEFAULT)
        print("enabled at the start: the first exact pictures %.2f s after the Shell started"
              % (time.monotonic() - began))

    def test_monitors_changed_at_scale_two_and_removed(self):
        # Mutter lays the stage out in the monitors' own pixels, or (with its
        # experimental feature) in logical pixels drawn at each scale: either
        # way a monitor of scale 2 gets its face in its own 1600 × 1200
        # pixels, and the top bar's clock twice as many pixels a side.
        for logical in (False, True):
            with self.subTest(logical=logical):
                shell = Shell(["1600x1200", "800x600"], offset=fake_offset(TIME),
                              logical_layout=logical)
                self.addCleanup(shell.close)
                shell.close_overview()
                shell.extension("enable")
                boxes = wait_until(lambda: faces_in_log(shell, 3), "three faces", 30)
                small = boxes[2][2]
                shell.monitors(2, "drop")
                boxes = wait_until(lambda: faces_in_log(shell, 2), "two faces", 30)
                self.assertEqual(boxes[0], (0, 0, 1600, 1200))
                self.assertEqual(boxes[1][2:], (2 * small, 2 * small))
                check_faces(self, shell, boxes, DEFAULT)
                shell.close()

    def test_two_monitors_each_have_a_face(self):
        shell, boxes = self.start(["1024x600", "640x480"], 3)
        self.assertEqual(sorted(box[2:] for box in boxes[:2]), [(640, 480), (1024, 600)])
        check_faces(self, shell, boxes, DEFAULT)


if __name__ == "__main__":
    unittest.main()
