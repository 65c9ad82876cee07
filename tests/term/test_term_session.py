"""A session with the clock: the keys and signals that end it with status
0 and the terminal as it was, a window too small and grown again, a
terminal that goes away, a picture that stays the same, and standard
output that is no terminal."""

import fcntl
import os
import pty
import signal
import struct
import termios
import subprocess
import time
import unittest

from term_harness import (TermTestCase, QUADRIX_TERM, WAIT, clock_command, expected_cells,
                          frozen_env, picture, process_of, stop_process, wait_for)

# The pane shows a line of text and waits for the file go before it
# starts the clock; afterwards it keeps the screen for the test to read.
BEFORE = ("printf 'before the clock\\n'; stty -a > %(folder)s/modes-before; "
          "while [ ! -e %(folder)s/go ]; do sleep 0.05; done; ")
AFTER = ("; echo $? > %(folder)s/status; stty -a > %(folder)s/modes-after; "
         "touch %(folder)s/done; sleep 86400")


class Session(TermTestCase):
    def start_between_modes(self, tmux, *args):
        values = {"folder": tmux.folder}
        tmux.run("respawn-pane", "-k", "-t", tmux.pane,
                 (BEFORE % values) + clock_command(*args) + (AFTER % values))

    def modes(self, tmux, which):
        with open(os.path.join(tmux.folder, "modes-" + which)) as f:
            return f.read()

    def test_keys_and_signals_end_it_with_the_terminal_restored(self):
        endings = [("q", None), ("Q", None), ("Escape", None), (None, signal.SIGTERM),
                   (None, signal.SIGINT), (None, signal.SIGHUP)]
        for key, sig in endings:
            with self.subTest(key=key, signal=sig):
                tmux = self.tmux(60, 20)
                self.start_between_modes(tmux, "-colours", "24bit")
                wait_for(lambda: os.path.exists(os.path.join(tmux.folder, "modes-before")),
                         "the text")
                screen_before = tmux.capture()
                self.assertTrue(screen_before.startswith("before the clock\n"))
                open(os.path.join(tmux.folder, "go"), "w").close()
                self.assertPaneShows(tmux, expected_cells(picture(60, 40)), "the face")
                self.assertEqual(tmux.run("display-message", "-p", "-t", tmux.pane,
                                          "#{alternate_on} #{cursor_flag}").split(), ["1", "0"])
                if key is not None:
                    tmux.keys(key)
                else:
                    os.kill(process_of(tmux), sig)
                wait_for(lambda: os.path.exists(os.path.join(tmux.folder, "done")), "the end")
                self.assertEqual(tmux.status(), 0)
                self.assertEqual(tmux.capture(), screen_before)
                self.assertEqual(tmux.run("display-message", "-p", "-t", tmux.pane,
                                          "#{alternate_on} #{cursor_flag}").split(), ["0", "1"])
                self.assertEqual(self.modes(tmux, "after"), self.modes(tmux, "before"))

    def test_too_small_then_grown(self):
        tmux = self.tmux(50, 20)
        tmux.start(clock_command("-colours", "24bit", "-border", "4"))
        self.assertPaneShows(tmux, expected_cells(picture(50, 40, colours=["-border", "4"])),
                             "the face")
        # 28 x 14 pixels: the face with a border of 4 needs 29 each way.
        tmux.resize(28, 14)

        def notice():
            text = tmux.capture(False).split("\n")
            return text[0].startswith("Too small for the clock") and \
                all(line.strip() == "" for line in text[1:])
        wait_for(notice, "the notice")
        background = tmux.capture()
        self.assertIn("48;2;255;255;255", background)
        for columns, rows in ((6, 1), (1, 1), (29, 15)):
            tmux.resize(columns, rows)
            time.sleep(0.2)
        self.assertPaneShows(tmux, expected_cells(picture(29, 30, colours=["-border", "4"])),
                             "the smallest face")
        tmux.resize(50, 20)
        self.assertPaneShows(tmux, expected_cells(picture(50, 40, colours=["-border", "4"])),
                             "the face again")
        self.assertIsNone(tmux.status())

    def test_the_terminal_goes_away(self):
        # The pane closed under it: the clock ends at once.
        # The sanitizers' leak checker stops the process with ptrace at its
        # end, and waits for ever when the hangup's signals come meanwhile;
        # the other tests check for leaks.
        tmux = self.tmux(40, 15)
        tmux.start(clock_command("-colours", "24bit", "-interval", "60",
                                 asan_options=("detect_leaks=0",)))
        self.assertPaneShows(tmux, expected_cells(picture(40, 30)), "the face")
        pid = process_of(tmux)
        tmux.run("kill-pane", "-t", tmux.pane)
        started = time.monotonic()
        wait_for(lambda: not os.path.exists("/proc/%d" % pid) or
                 open("/proc/%d/stat" % pid).read().split(")")[1].split()[0] == "Z",
                 "the clock to end", timeout=5)
        self.assertLess(time.monotonic() - started, 2)

    def test_a_terminal_that_reads_nothing(self):
        # A stalled connection: the first picture fills the terminal's
        # buffer and the clock waits to write the rest, yet SIGTERM ends it
        # at once with status 0.
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("4H", 150, 400, 0, 0))
        clock = subprocess.Popen([QUADRIX_TERM, "-colours", "24bit", "-hc", "red", "-mc", "blue"],
                                 stdin=slave, stdout=slave, stderr=slave,
                                 env=dict(frozen_env(), TERM="xterm-256color"),
                                 start_new_session=True)
        os.close(slave)
        try:
            def unread():
                return struct.unpack("i", fcntl.ioctl(master, termios.FIONREAD, bytes(4)))[0]
            # The terminal's buffer full, the clock asleep.
            wait_for(lambda: unread() > 1000, "the first picture")
            time.sleep(1)
            with open("/proc/%d/stat" % clock.pid) as stat:
                self.assertEqual(stat.read().rpartition(")")[2].split()[0], "S")
            self.assertIsNone(clock.poll())
            clock.send_signal(signal.SIGTERM)
            self.assertEqual(clock.wait(timeout=5), 0)
        finally:
            stop_process(clock, WAIT)
            os.close(master)

    def test_nothing_written_while_the_picture_stays(self):
        tmux = self.tmux(80, 24)
        log = os.path.join(tmux.folder, "written")
        tmux.start(clock_command("-colours", "24bit"))
        self.assertPaneShows(tmux, expected_cells(picture(80, 48)), "the face")
        tmux.run("pipe-pane", "-t", tmux.pane, "-o", "cat >> " + log)
        time.sleep(3.5)
        self.assertEqual(os.path.getsize(log) if os.path.exists(log) else 0, 0)

    def test_standard_output_not_a_terminal(self):
        for output in (subprocess.PIPE, subprocess.DEVNULL):
            result = subprocess.run([QUADRIX_TERM], stdout=output, stderr=subprocess.PIPE,
                                    stdin=subprocess.DEVNULL, env=frozen_env(), timeout=WAIT)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stderr.decode(),
                             "\nError quadrix-term: Standard output is not a terminal: the "
                             "clock takes a terminal's window, or writes one picture with "
                             "-once\n\n")
            if output == subprocess.PIPE:
                self.assertEqual(result.stdout, b"")

    def test_wrong_command_lines(self):
        for args in (["-bogus"], ["-graphics", "png"], ["-geometry", "80x24"],
                     ["-once", "-geometry", "10x5"]):
            with self.subTest(args=args):
                result = subprocess.run([QUADRIX_TERM, *args], capture_output=True,
                                        env=frozen_env(), timeout=WAIT)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                self.assertTrue(result.stderr, args)


if __name__ == "__main__":
    unittest.main()
