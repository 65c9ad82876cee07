"""The clock in the window's own pixels: sixel in xterm as a VT340 under
Xvfb and in foot under a headless sway, kitty's graphics protocol in kitty
under Xvfb (drawing with Mesa's software renderer), each window read back
and compared
with quadrix-image's face at the size in pixels the program was given,
at a frozen time and after the time has moved on (only what changed is
sent then)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from term_harness import (TermTestCase, QUADRIX_TERM, WAIT, faketime_library, picture,
                          ppm_rows, sanitizer_env, shell_quote, stop_process, wait_for,
                          NO_LEAK_CHECK)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "wayland"))
from wayland_harness import Sway  # noqa: E402

# Terminals that draw with OpenGL in software start slowly on a busy
# machine: their waits are longer.
START_WAIT = 3 * WAIT

TIMES = (("2026-01-01 10:07:30", ("10", "7", "30")), ("2026-01-01 10:14:58", ("10", "14", "58")))

# Run in the terminal: the window's size as the kernel has it once the
# window has settled, then the clock at the time in the file "time".
SCRIPT = """sleep 0.5
/usr/bin/python3 -c 'import fcntl, struct, termios
print(*struct.unpack("4H", fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))))' > %(folder)s/size
echo "$WINDOWID" > %(folder)s/window
exec %(command)s
"""


class Terminal:
    """A folder with the script that a terminal runs, and the clock's time."""

    def __init__(self, *args):
        self.folder = tempfile.mkdtemp(prefix="quadrix-term-graphics.")
        self.set_time(TIMES[0][0])
        env = sanitizer_env({"LD_PRELOAD": faketime_library(),
                             "FAKETIME_TIMESTAMP_FILE": os.path.join(self.folder, "time"),
                             "FAKETIME_NO_CACHE": "1", "TZ": "UTC"}, NO_LEAK_CHECK)
        command = "env %s %s" % (" ".join("%s=%s" % (k, shell_quote([v])) for k, v in env.items()),
                                 shell_quote([QUADRIX_TERM, *args]))
        self.script = os.path.join(self.folder, "run")
        with open(self.script, "w") as f:
            f.write(SCRIPT % {"folder": self.folder, "command": command})

    def set_time(self, text):
        with open(os.path.join(self.folder, "time.new"), "w") as f:
            f.write(text + "\n")
        os.replace(os.path.join(self.folder, "time.new"), os.path.join(self.folder, "time"))

    def size(self):
        """(columns, rows, width, height) as the clock was given them."""
        path = os.path.join(self.folder, "size")
        text = wait_for(lambda: os.path.exists(path) and open(path).read().strip(),
                        "the window's size", timeout=START_WAIT)
        rows, columns, width, height = (int(n) for n in text.split())
        return columns, rows, width, height

    def read(self, name):
        path = os.path.join(self.folder, name)
        return wait_for(lambda: os.path.exists(path) and open(path).read().strip(), name,
                        timeout=START_WAIT)

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


class Graphics(TermTestCase):
    def assertWindowShows(self, capture, width, height, hms, drawn_rows, what):
        """Waits until capture() shows the face at width by height in its
        top left, in its first drawn_rows rows."""
        want = picture(width, height, hms)
        last = []

        def shows():
            got = capture()
            if got is None or len(got) < drawn_rows or len(got[0]) < width:
                return False
            last[:] = [got]
            return all(got[y][:width] == want[y] for y in range(drawn_rows))
        try:
            wait_for(shows, what, timeout=START_WAIT)
        except AssertionError:
            if not last:
                raise
            got = last[0]
            for y in range(drawn_rows):
                for x in range(width):
                    if got[y][x] != want[y][x]:
                        self.fail("%s: pixel %d,%d is %06x, not %06x"
                                  % (what, x, y, got[y][x], want[y][x]))

    def test_sixel_in_xterm_as_a_vt340(self):
        if shutil.which("xterm") is None or shutil.which("Xvfb") is None:
            raise AssertionError("xterm and Xvfb are needed (Debian packages xterm, xvfb)")
        server = Xvfb()
        try:
            for geometry in ("40x12", "53x17"):
                with self.subTest(geometry=geometry):
                    self.run_xterm(server, geometry)
        finally:
            server.stop()

    def test_kitty_graphics_in_kitty(self):
        if shutil.which("kitty") is None or shutil.which("Xvfb") is None:
            raise AssertionError("kitty and Xvfb are needed (Debian packages kitty, xvfb)")
        server = Xvfb()
        terminal = Terminal("-graphics", "auto")
        env = dict(os.environ, DISPLAY=server.display, LIBGL_ALWAYS_SOFTWARE="1",
                   HOME=terminal.folder, XDG_CONFIG_HOME=terminal.folder)
        env.pop("COLORTERM", None)
        kitty = subprocess.Popen(
            ["kitty", "--config", "NONE", "-o", "window_padding_width=0",
             "-o", "remember_window_size=no", "-o", "initial_window_width=400",
             "-o", "initial_window_height=300", "-o", "placement_strategy=top-left",
             "/bin/sh", terminal.script],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        try:
            columns, rows, width, height = terminal.size()
            window = terminal.read("window")
            self.assertGreater(width, 0)

            def capture():
                return window_pixels(window, env)
            for when, hms in TIMES:
                terminal.set_time(when)
                self.assertWindowShows(capture, width, height, hms, height,
                                       "kitty at %dx%d at %s" % (width, height, when))
        finally:
            stop_process(kitty, WAIT)
            server.stop()
            terminal.remove()

    def run_xterm(self, server, geometry):
        terminal = Terminal("-graphics", "auto")
        env = dict(os.environ, DISPLAY=server.display)
        env.pop("COLORTERM", None)
        xterm = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-b", "0", "-xrm", "XTerm*numColorRegisters: 256",
             "-xrm", "XTerm*decTerminalID: vt340", "-geometry", geometry + "+0+0",
             "-e", "/bin/sh", terminal.script],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        try:
            columns, rows, width, height = terminal.size()
            window = terminal.read("window")
            self.assertEqual((columns, rows), tuple(int(n) for n in geometry.split("x")))
            # xterm draws no band of six rows that starts below the top of
            # its last text row: what is below that is not compared.
            last_row_top = (rows - 1) * (height // rows)
            drawn_rows = min(height, last_row_top // 6 * 6 + 6)

            def capture():
                return window_pixels(window, env)
            for when, hms in TIMES:
                terminal.set_time(when)
                self.assertWindowShows(capture, width, height, hms, drawn_rows,
                                       "xterm %s at %s" % (geometry, when))
        finally:
            stop_process(xterm, WAIT)
            terminal.remove()

    def test_sixel_in_foot(self):
        if shutil.which("foot") is None:
            raise AssertionError("foot is needed (Debian package foot)")
        sway = Sway(outputs=("640x480",))
        terminal = Terminal("-graphics", "auto")
        foot = None
        try:
            config = os.path.join(terminal.folder, "foot.ini")
            with open(config, "w") as f:
                f.write("pad=0x0\n")
            env = sway.env()
            env.pop("COLORTERM", None)
            foot = subprocess.Popen(["foot", "--config", config, "/bin/sh", terminal.script],
                                    env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            columns, rows, width, height = terminal.size()
            self.assertGreater(width, 0)

            def capture():
                shot = sway.capture("HEADLESS-1")
                if shot is None:
                    return None
                w, h, data = shot
                return [[data[3 * (y * w + x)] << 16 | data[3 * (y * w + x) + 1] << 8
                         | data[3 * (y * w + x) + 2] for x in range(w)] for y in range(h)]
            for when, hms in TIMES:
                terminal.set_time(when)
                self.assertWindowShows(capture, width, height, hms, height,
                                       "foot at %dx%d at %s" % (width, height, when))
        finally:
            if foot is not None:
                stop_process(foot, WAIT)
            sway.stop()
            terminal.remove()


def window_pixels(window, env):
    """An X window read back by xwd, as rows of 0xRRGGBB, or None."""
    result = subprocess.run("xwd -id %s -nobdrs -silent | convert xwd:- ppm:-" % window,
                            shell=True, env=env, capture_output=True, timeout=WAIT)
    return ppm_rows(result.stdout) if result.returncode == 0 else None


class Xvfb:
    """An Xvfb of its own on the first free display."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
             "-screen", "0", "1024x768x24"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as f:
            while not number.endswith(b"\n"):
                piece = f.read(1)
                if not piece:
                    raise RuntimeError("Xvfb did not start")
                number += piece
        self.display = ":" + number.decode().strip()

    def stop(self):
        stop_process(self.process, WAIT)


if __name__ == "__main__":
    unittest.main()
