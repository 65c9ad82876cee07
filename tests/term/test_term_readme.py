"""The README's examples for the terminal, as printed there, with the built
program on PATH: the clock in a window, the tmux pane beside the shell, and
the small picture of -once for a start-up file."""

import os
import shutil
import subprocess
import tempfile
import unittest

from term_harness import (TermTestCase, QUADRIX_TERM, WAIT, cells_of, expected_cells,
                          frozen_env, picture, shell_quote, wait_for)

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

WINDOW = "quadrix-term -bg navy -fg white"
PANE = "tmux split-window -h -l 30 quadrix-term"
ONCE = "quadrix-term -once -geometry 24"

NAVY_WHITE = ["-bg", "0", "0", "128", "-hc", "255", "255", "255", "-mc", "255", "255", "255",
              "-sc", "255", "255", "255", "-ic", "0", "0", "128"]


def readme():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        return f.read()


class Readme(TermTestCase):
    def setUp(self):
        super().setUp()
        self.bin = tempfile.mkdtemp(prefix="quadrix-term-bin.")
        self.addCleanup(shutil.rmtree, self.bin, True)
        os.symlink(os.path.abspath(QUADRIX_TERM), os.path.join(self.bin, "quadrix-term"))
        self.path = self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin")

    def test_the_examples_are_in_the_readme(self):
        text = readme()
        for example in (WINDOW, PANE, ONCE):
            self.assertIn("```sh\n%s\n```" % example, text)

    def test_window(self):
        tmux = self.tmux(60, 20)
        env = dict(frozen_env({}), PATH=self.path, COLORTERM="truecolor")
        tmux.start("env %s sh -c %s" % (" ".join("%s=%s" % (name, shell_quote([value]))
                                                 for name, value in env.items()),
                                        shell_quote([WINDOW])))
        self.assertPaneShows(tmux, expected_cells(picture(60, 40, colours=NAVY_WHITE)),
                             "white on navy")
        tmux.keys("q")
        wait_for(lambda: tmux.status() is not None, "the end")
        self.assertEqual(tmux.status(), 0)

    def test_pane_beside_the_shell(self):
        tmux = self.tmux(80, 24)
        for name, value in dict(frozen_env({}), PATH=self.path, COLORTERM="truecolor").items():
            tmux.run("set-environment", "-g", name, value)
        pid = tmux.pane_pid()
        env = dict(os.environ, TMUX="%s,%d,0" % (tmux.socket, pid), PATH=self.path)
        result = subprocess.run(["sh", "-c", PANE], env=env, capture_output=True, timeout=WAIT)
        self.assertEqual(result.returncode, 0, result.stderr)
        panes = tmux.run("list-panes", "-t", "clock:1", "-F",
                         "#{pane_id} #{pane_width} #{pane_height} #{pane_current_command}")
        clock = [line.split() for line in panes.splitlines() if line.split()[0] != "%1"]
        self.assertEqual(len(clock), 1, panes)
        pane_id, width, height = clock[0][0], int(clock[0][1]), int(clock[0][2])
        self.assertEqual((width, height), (30, 24))
        tmux.pane = pane_id
        self.assertPaneShows(tmux, expected_cells(picture(30, 48)), "the face in the pane")

    def test_once_at_login(self):
        result = subprocess.run(["sh", "-c", ONCE], env=frozen_env(dict(os.environ,
                                                                          PATH=self.path)),
                                capture_output=True, timeout=WAIT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(cells_of(result.stdout.decode(), 24)[:12],
                         expected_cells(picture(24, 24)))
        self.assertEqual(result.stdout.decode().count("\n"), 12)


if __name__ == "__main__":
    unittest.main()
