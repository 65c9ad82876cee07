"""quadrix-x -saver and -window-id: the clock in a window that another
program made, as a screen saver or an embedder makes it.  The window is
the probe's; what it shows is read back and compared with quadrix-image's
picture at its size, after a resize too; the clock sets no property on it,
ends with 0 on SIGTERM or SIGINT and when the window goes, and says so
when an id names no window."""

import os
import signal
import subprocess
import time
import unittest

from x11_harness import (QUADRIX_X, WAIT, X11_PROBE, XTestCase, capture, drawn,
                         raw_properties, sanitizer_env, wait_for)
from test_x11_command_line import USAGE, error, unused_display
from test_x11_root import capture_root


class HostWindow:
    """A window of the probe's, for the clock to draw into."""

    def __init__(self, server, width, height):
        self.process = subprocess.Popen(
            [X11_PROBE, "host", str(width), str(height)], env=server.env(),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.id = int(self.process.stdout.readline())

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        if self.process.stdout.readline() != "done\n":
            raise AssertionError("the probe did not do " + line)

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=WAIT)
        self.process.stdout.close()


class Saver(XTestCase):
    def host(self, server, width, height):
        window = HostWindow(server, width, height)
        self.addCleanup(window.stop)
        return window

    def assertEndsQuickly(self, clock, sig):
        started = time.monotonic()
        clock.process.send_signal(sig)
        self.assertExits(clock, 0)
        # Under the sanitizers the end itself takes longer.
        self.assertLess(time.monotonic() - started, 0.2 if WAIT <= 20 else 2)

    def test_the_screensavers_window_at_its_size(self):
        server = self.server()
        host = self.host(server, 300, 200)
        for variable in (hex(host.id), str(host.id)):
            with self.subTest(XSCREENSAVER_WINDOW=variable):
                clock = self.clock(server, "-saver", extra_env={"XSCREENSAVER_WINDOW": variable})
                self.assertShows(server, host.id, drawn(300, 200), "the first picture")
                self.assertEndsQuickly(clock, signal.SIGTERM)
        # A resize gives a new picture at the new size; SIGINT ends it too.
        clock = self.clock(server, "-saver", "-interval", "1",
                           extra_env={"XSCREENSAVER_WINDOW": hex(host.id)})
        self.assertShows(server, host.id, drawn(300, 200), "the picture before the resize")
        host.ask("resize 180 240")
        self.assertShows(server, host.id, drawn(180, 240), "the picture after the resize")
        host.ask("resize 20 20")
        self.assertShows(server, host.id, drawn(21, 21, crop=(20, 20)), "a window too small")
        self.assertEndsQuickly(clock, signal.SIGINT)
        # The window is still its owner's, with no property of the clock's.
        self.assertEqual(
            raw_properties(server, host.id, "WM_NAME", "_NET_WM_ICON", "WM_CLASS"),
            {"WM_NAME": ("None", 0, []), "_NET_WM_ICON": ("None", 0, []),
             "WM_CLASS": ("None", 0, [])})
        self.assertEqual(capture(server, host.id), drawn(21, 21, crop=(20, 20)))

    def test_a_window_named_by_id_and_its_end(self):
        server = self.server()
        host = self.host(server, 160, 120)
        clock = self.clock(server, "-window-id", str(host.id), "-fg", "navy",
                           extra_env={"XSCREENSAVER_WINDOW": "junk"})
        self.assertShows(server, host.id, drawn(160, 120, colours=(
            "-sc", "0", "0", "128", "-hc", "0", "0", "128", "-mc", "0", "0", "128")))
        host.ask("destroy")
        self.assertExits(clock, 0)
        self.assertEqual(clock.stderr_text(), "")

    def test_the_root_window_without_a_screensaver(self):
        server = self.server()
        clock = self.clock(server, "-saver", unset=("XSCREENSAVER_WINDOW",))
        want = drawn(640, 480)
        wait_for(lambda: capture_root(server) == want, "the face on the root window")
        self.assertEndsQuickly(clock, signal.SIGTERM)
        # Not the background: no pixmap is published.
        root = raw_properties(server, "root", "_XROOTPMAP_ID", "ESETROOT_PMAP_ID")
        self.assertEqual(root["_XROOTPMAP_ID"], ("None", 0, []))
        self.assertEqual(root["ESETROOT_PMAP_ID"], ("None", 0, []))

    def test_ids_that_name_no_window(self):
        server = self.server()
        cases = (
            (("-window-id", "0x3"), {}, error("No window has the id 0x3")),
            (("-window-id", "12345678"), {}, error("No window has the id 0xbc614e")),
            (("-window-id", "0xzz"), {}, error('-window-id: "0xzz" is not a window id')),
            (("-window-id", ""), {}, error('-window-id: "" is not a window id')),
            (("-window-id", "-5"), {}, error('-window-id: "-5" is not a window id')),
            (("-saver",), {"XSCREENSAVER_WINDOW": "0x1g"},
             error('XSCREENSAVER_WINDOW: "0x1g" is not a window id')),
        )
        for args, env, message in cases:
            with self.subTest(args=args, env=env):
                clock = self.clock(server, *args, extra_env=env)
                self.assertExits(clock, 1)
                self.assertEqual(clock.stderr_text(), message)

    def test_other_modes_do_not_mix_with_it(self):
        env = sanitizer_env(dict(os.environ, DISPLAY=unused_display()))
        for args in (("-saver", "-w"), ("-root", "-saver"), ("-window-id", "5", "-root"),
                     ("-saver", "-geometry", "90x90+0+0"), ("-geometry", "9x9", "-window-id", "5")):
            with self.subTest(args=args):
                result = subprocess.run([QUADRIX_X, *args], env=env, capture_output=True,
                                        timeout=WAIT)
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()),
                                 (1, b"", USAGE))


if __name__ == "__main__":
    unittest.main()
