"""What the outside tests of quadrix-term share: a tmux server of their own
with the clock in a pane, the pane's cells read back by capture-pane, and
quadrix-image's pictures to compare them with.

The programs come from the environment: QUADRIX_TERM and QUADRIX_IMAGE.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from clock_tests import (FROZEN_HMS, FROZEN_TIME, cpu_and_wakeups,  # noqa: E402,F401
                         faketime_library, rss_kib, sanitizer_env, stop_process, wait_until)

QUADRIX_TERM = os.environ.get("QUADRIX_TERM", "")
QUADRIX_IMAGE = os.environ.get("QUADRIX_IMAGE", "")

# Everything is slower under the sanitizers; the waits are for conditions.
WAIT = float(os.environ.get("TERM_TEST_WAIT", "20"))

UPPER, LOWER, FULL = "\u2580", "\u2584", "\u2588"

# The 16 as xterm has them, then the cube and the greys.
SIXTEEN = [0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
           0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff]
CUBE = [0, 95, 135, 175, 215, 255]


def xterm_colour(index):
    if index < 16:
        return SIXTEEN[index]
    if index < 232:
        i = index - 16
        return CUBE[i // 36] << 16 | CUBE[i // 6 % 6] << 8 | CUBE[i % 6]
    grey = 8 + 10 * (index - 232)
    return grey << 16 | grey << 8 | grey


def nearest(rgb, indexes):
    def distance(index):
        other = xterm_colour(index)
        return sum(((rgb >> s & 255) - (other >> s & 255)) ** 2 for s in (16, 8, 0))
    return xterm_colour(min(indexes, key=lambda i: (distance(i), i)))


def wait_for(condition, what, timeout=WAIT, pause=0.05):
    return wait_until(condition, what, timeout, pause)


def picture(width, height, hms=FROZEN_HMS, colours=()):
    """quadrix-image's face at width by height as rows of 0xRRGGBB; colours
    are quadrix-image's colour options, each three numbers."""
    result = subprocess.run([QUADRIX_IMAGE, "-", "-ppm", "-width", str(width), "-height",
                             str(height), *colours, *hms], capture_output=True, check=True)
    return ppm_rows(result.stdout)


def ppm_rows(data):
    """A binary PPM (as quadrix-image and grim write it) as rows of 0xRRGGBB."""
    fields = []
    at = 0
    while len(fields) < 4:
        match = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, at)
        fields.append(match.group(2))
        at = match.end()
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return [[pixels[3 * (y * width + x)] << 16 | pixels[3 * (y * width + x) + 1] << 8
             | pixels[3 * (y * width + x) + 2] for x in range(width)] for y in range(height)]


def cells_of(text, columns):
    """The cells of capture-pane -e output (or of -once's lines) as rows of
    (upper colour, lower colour), None where a colour is the terminal's
    default; other characters as (char, char)."""
    rows = []
    foreground = background = None
    for line in text.split("\n"):
        row = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b":
                match = re.compile(r"\x1b\[([0-9;]*)m").match(line, i)
                if match is None:
                    raise AssertionError("unexpected sequence %r" % line[i:i + 20])
                numbers = [int(n) if n else 0 for n in match.group(1).split(";")]
                k = 0
                while k < len(numbers):
                    n = numbers[k]
                    if n == 0:
                        foreground = background = None
                    elif n in (38, 48):
                        if numbers[k + 1] == 2:
                            colour = numbers[k + 2] << 16 | numbers[k + 3] << 8 | numbers[k + 4]
                            k += 4
                        else:
                            colour = xterm_colour(numbers[k + 2])
                            k += 2
                        if n == 38:
                            foreground = colour
                        else:
                            background = colour
                    elif n == 39:
                        foreground = None
                    elif n == 49:
                        background = None
                    elif 30 <= n <= 37:
                        foreground = SIXTEEN[n - 30]
                    elif 90 <= n <= 97:
                        foreground = SIXTEEN[n - 90 + 8]
                    elif 40 <= n <= 47:
                        background = SIXTEEN[n - 40]
                    elif 100 <= n <= 107:
                        background = SIXTEEN[n - 100 + 8]
                    k += 1
                i = match.end()
                continue
            c = line[i]
            if c == UPPER:
                row.append((foreground, background))
            elif c == LOWER:
                row.append((background, foreground))
            elif c == FULL:
                row.append((foreground, foreground))
            elif c == " ":
                row.append((background, background))
            else:
                row.append((c, c))
            i += 1
        rows.append(row[:columns])
    return rows


def expected_cells(pixels, shown=lambda rgb: rgb):
    return [[(shown(pixels[2 * r][x]), shown(pixels[2 * r + 1][x]))
             for x in range(len(pixels[0]))] for r in range(len(pixels) // 2)]


# In a build with the sanitizers, a clock that ends as its terminal closes
# would hang in LeakSanitizer's stop of its threads under libfaketime, and
# spin on after the test; its leaks are looked for under valgrind instead.
NO_LEAK_CHECK = ("detect_leaks=0",)


def frozen_env(base=None, faketime=FROZEN_TIME, asan_options=()):
    env = dict(base if base is not None else os.environ)
    env.update(LD_PRELOAD=faketime_library(), FAKETIME=faketime, TZ="UTC",
               FAKETIME_DONT_RESET="1")
    return sanitizer_env(env, (*NO_LEAK_CHECK, *asan_options))


class Tmux:
    """A tmux server of its own, no configuration, one detached session of
    columns by rows running command."""

    def __init__(self, command, columns=80, rows=24, env=None, term="tmux-256color"):
        self.folder = tempfile.mkdtemp(prefix="quadrix-term-tmux.")
        self.socket = os.path.join(self.folder, "socket")
        self.env = dict(env if env is not None else os.environ)
        self.env.pop("TMUX", None)
        self.env["TERM"] = "xterm-256color"
        self.run("-f", "/dev/null", "new-session", "-d", "-s", "clock", "-x", str(columns),
                 "-y", str(rows), "sleep 86400")
        self.run("set-option", "-g", "default-terminal", term)
        self.run("set-option", "-g", "remain-on-exit", "on")
        self.run("set-option", "-g", "status", "off")
        self.run("set-option", "-g", "history-limit", "0")
        self.run("new-window", "-d", "-t", "clock:1", "-n", "clock")
        self.pane = "clock:1"
        self.run("kill-window", "-t", "clock:0")
        self.command = command
        self.status_file = os.path.join(self.folder, "status")

    def run(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, *args], env=self.env,
                                capture_output=True, timeout=WAIT)
        if check and result.returncode != 0:
            raise AssertionError("tmux %s: %s" % (" ".join(args), result.stderr.decode()))
        return result.stdout.decode(errors="replace")

    def start(self, shell_command):
        """Runs shell_command in the pane through sh, with its status saved."""
        self.run("respawn-pane", "-k", "-t", self.pane,
                 "%s; echo $? > %s" % (shell_command, self.status_file))

    def capture(self, escapes=True):
        args = ["capture-pane", "-p", "-N", "-t", self.pane]
        if escapes:
            args.append("-e")
        return self.run(*args)

    def pane_pid(self):
        return int(self.run("display-message", "-p", "-t", self.pane, "#{pane_pid}").strip())

    def resize(self, columns, rows):
        self.run("resize-window", "-t", self.pane, "-x", str(columns), "-y", str(rows))

    def keys(self, *keys):
        self.run("send-keys", "-t", self.pane, *keys)

    def status(self):
        try:
            with open(self.status_file) as f:
                text = f.read().strip()
            return int(text) if text else None
        except FileNotFoundError:
            return None

    def stop(self):
        self.run("kill-server", check=False)
        shutil.rmtree(self.folder, ignore_errors=True)


def shell_quote(words):
    return " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)


def clock_command(*args, faketime=FROZEN_TIME, wrapper=(), time_file=None, asan_options=()):
    """The shell command that runs the clock at the frozen time in a pane,
    or at the time written in time_file, read anew at every tick;
    asan_options are more of the sanitizers' options."""
    env = frozen_env({}, faketime, asan_options)
    if time_file is not None:
        del env["FAKETIME"]
        env.update(FAKETIME_TIMESTAMP_FILE=time_file, FAKETIME_NO_CACHE="1")
    assignments = " ".join("%s=%s" % (name, shell_quote([value])) for name, value in env.items())
    return "env %s %s" % (assignments, shell_quote([*wrapper, QUADRIX_TERM, *args]))


def set_time(path, text):
    """Writes the time that a clock started with time_file=path shows from
    its next tick on."""
    with open(path + ".new", "w") as f:
        f.write(text + "\n")
    os.replace(path + ".new", path)


def process_of(tmux):
    """The clock's process id: the child of the pane's shell."""
    shell = tmux.pane_pid()
    def child():
        try:
            with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
                found = f.read().split()
            return int(found[0]) if found else None
        except FileNotFoundError:
            return None
    return wait_for(child, "the clock's process")


class TermTestCase(unittest.TestCase):
    def setUp(self):
        if not QUADRIX_TERM or not QUADRIX_IMAGE:
            raise AssertionError("QUADRIX_TERM and QUADRIX_IMAGE name the programs")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()

    def tmux(self, columns=80, rows=24, **kwargs):
        server = Tmux(None, columns, rows, **kwargs)
        self.servers.append(server)
        return server

    def assertPaneShows(self, tmux, want, what):
        """Waits until the pane's cells are want; fails with the first cell
        that differs."""
        columns = max(len(row) for row in want)
        last = []

        def shows():
            got = cells_of(tmux.capture(), columns)[:len(want)]
            last[:] = [got]
            return got == want
        try:
            wait_for(shows, what)
        except AssertionError:
            got = last[0]
            for r, (g, w) in enumerate(zip(got, want)):
                for c, (gc, wc) in enumerate(zip(g, w)):
                    if gc != wc:
                        self.fail("%s: cell %d,%d is %s, not %s" % (what, c, r, gc, wc))
                if len(g) != len(w):
                    self.fail("%s: row %d has %d cells, not %d" % (what, r, len(g), len(w)))
            self.fail("%s: %d rows, not %d" % (what, len(got), len(want)))
