"""quadrix-x -tray in trayer's system tray on an Xvfb of its own: docked
at the size trayer gives it, a square as high as the tray, showing
quadrix-image's picture of that size; docked again into a tray that
restarts, or that comes after the clock; never a window of its own on the
screen between trays.  A tray of this folder's own (fake_x_tray.c, in
FAKE_X_TRAY) names a visual of depth 32, in which the clock's pixels are
opaque."""

import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))
from x11_harness import XTestCase, capture, describe_difference, drawn, wait_for  # noqa: E402
from tray_harness import started  # noqa: E402

FAKE_X_TRAY = os.environ.get("FAKE_X_TRAY", "")

# "     0x400001 "quadrix-x": ("quadrix-x" "Quadrix-x")  30x30+0+0  +1+1"
TREE_LINE = re.compile(r'^(\s*)(0x[0-9a-f]+) .*\("([^"]*)" "Quadrix-x"\)\s+(\d+)x(\d+)')


def clock_windows(server):
    """The clock's windows: (id, depth in the tree, width, height, mapped),
    depth 1 for a child of the root window."""
    tree = server.run("xwininfo", "-root", "-tree").stdout.decode()
    found = []
    for line in tree.splitlines():
        m = TREE_LINE.match(line)
        if m:
            window = int(m.group(2), 16)
            state = server.run("xwininfo", "-id", str(window), check=False).stdout.decode()
            found.append((window, (len(m.group(1)) - 5) // 3 + 1, int(m.group(4)),
                          int(m.group(5)), "IsViewable" in state))
    return found


def xwd_pixels(server, window):
    """The window's pixels as the server holds them, 32 bits each, read
    from xwd's dump: (width, height, [pixel, ...])."""
    dump = server.run("xwd", "-id", str(window), "-silent").stdout

    def field(index):
        return int.from_bytes(dump[4 * index:4 * index + 4], "big")

    header_size, width, height = field(0), field(4), field(5)
    byte_order, bits, line = field(7), field(11), field(12)
    assert bits == 32, "%d bits a pixel" % bits
    start = header_size + 12 * field(19)
    order = "little" if byte_order == 0 else "big"
    return width, height, [int.from_bytes(dump[start + y * line + 4 * x:start + y * line + 4 * x
                                                + 4], order)
                           for y in range(height) for x in range(width)]


class Tray(XTestCase):
    def trayer(self, server, height):
        return started(self, ["trayer", "--SetDockType", "true", "--height", str(height),
                              "--edge", "top", "--align", "left", "--widthtype", "request",
                              "--transparent", "false"], server.env())

    def assertDocked(self, server, size, clock, colours=(), border=None, what="docked"):
        """Waits until the clock's one window is in the tray, size by size,
        showing the picture of that size; gives the window."""
        last = [None, None]

        def docked():
            if clock.process.poll() is not None:
                self.fail("%s: the clock ended with status %d: %s"
                          % (what, clock.process.returncode, clock.stderr_text()))
            windows = clock_windows(server)
            last[0] = windows
            if len(windows) != 1 or windows[0][1] < 2 or not windows[0][4]:
                return None
            window, _, width, height, _ = windows[0]
            if (width, height) != (size, size):
                return None
            last[1] = capture(server, window)
            return window if last[1] == drawn(size, size, border, colours) else None

        try:
            return wait_for(docked, what, pause=0.1)
        except AssertionError:
            self.fail("%s: windows %s; %s" % (what, last[0], describe_difference(
                last[1], drawn(size, size, border, colours))))

    def test_as_high_as_the_tray(self):
        # (trayer's height, the clock's options, quadrix-image's colours,
        # the border); trayer's panel keeps a pixel at each edge.
        white = ("255", "255", "255")
        cases = [
            (32, (), (), None),
            (24, ("-bg", "navy", "-fg", "white"),
             ("-bg", "0", "0", "128", "-hc", *white, "-mc", *white, "-sc", *white,
              "-ic", "0", "0", "128"), None),
            (50, ("-border", "3"), (), 3),
        ]
        for height, args, colours, border in cases:
            with self.subTest(height=height, args=args):
                server = self.server("320x240x24")
                self.trayer(server, height)
                clock = self.clock(server, "-tray", *args)
                self.assertDocked(server, height - 2, clock, colours, border)
                self.assertEqual(clock.stderr_text(), "")

    def test_tray_that_restarts_or_comes_late(self):
        server = self.server("320x240x24")
        clock = self.clock(server, "-tray")
        # No tray: no window at all.
        time.sleep(1)
        self.assertEqual(clock_windows(server), [])
        tray = self.trayer(server, 32)
        self.assertDocked(server, 30, clock, what="docked in a tray that came late")
        for height in (24, 40):
            tray.send_signal(signal.SIGKILL)
            tray.wait()
            end = time.monotonic() + 1
            while time.monotonic() < end:
                stray = [w for w in clock_windows(server) if w[1] == 1 and w[4]]
                self.assertEqual(stray, [], "a window of the clock on the root window")
            tray = self.trayer(server, height)
            self.assertDocked(server, height - 2, clock,
                              what="docked again in a tray of %d" % height)
        self.assertIsNone(clock.process.poll())
        clock.process.send_signal(signal.SIGTERM)
        self.assertExits(clock, 0)
        self.assertEqual(clock.stderr_text(), "")

    def test_the_trays_visual(self):
        server = self.server("320x240x24")
        tray = subprocess.Popen([FAKE_X_TRAY, "28"], env=server.env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(tray.stdout.close)
        self.addCleanup(tray.wait)
        self.addCleanup(tray.kill)
        clock = self.clock(server, "-tray", "-bg", "navy", "-hc", "#ff8000")
        line = tray.stdout.readline()
        self.assertTrue(line, "the tray ended with status %s" % tray.poll())
        window = int(line)
        info = server.run("xwininfo", "-id", str(window)).stdout.decode()
        self.assertIn("Depth: 32", info)
        rgb = drawn(28, 28, colours=("-bg", "0", "0", "128", "-hc", "255", "128", "0",
                                     "-ic", "0", "0", "128"))
        # The picture's bytes after the PPM's three lines of header.
        want = rgb.split(b"\n", 3)[3]
        want = [0xff000000 | int.from_bytes(want[i:i + 3], "big")
                for i in range(0, len(want), 3)]
        last = [None]

        def same():
            last[0] = xwd_pixels(server, window)
            return last[0] == (28, 28, want)

        try:
            wait_for(same, "the opaque picture", pause=0.1)
        except AssertionError:
            got = last[0][2] if last[0] else []
            wrong = [(i, "%08x" % p, "%08x" % q) for i, (p, q) in enumerate(zip(got, want))
                     if p != q]
            self.fail("%d pixels differ, the first %s" % (len(wrong), wrong[:1]))
        self.assertEqual(clock.stderr_text(), "")


if __name__ == "__main__":
    unittest.main()
