"""The picture in a terminal: every cell of a tmux pane shows the two
pixels of quadrix-image's face at (columns) x (2 x rows), in 24-bit colours
or the nearest of the palettes, at two sizes and after a resize; and -once
writes the same cells into a pipe."""

import os
import subprocess
import unittest

from term_harness import (TermTestCase, QUADRIX_TERM, clock_command, expected_cells,
                          frozen_env, nearest, picture, cells_of, set_time, wait_for)

# The clock's colour options and quadrix-image's for the same colours.
COLOURS = ["-bg", "navy", "-hc", "#ff8000", "-mc", "gold", "-sc", "#336699",
           "-ic", "light goldenrod yellow"]
IMAGE_COLOURS = ["-bg", "0", "0", "128", "-hc", "255", "128", "0", "-mc", "255", "215", "0",
                 "-sc", "51", "102", "153", "-ic", "250", "250", "210"]


class Pictures(TermTestCase):
    def test_24_bit_at_two_sizes_and_after_resizes(self):
        for columns, rows, colours, image_colours in ((80, 24, [], []),
                                                       (45, 31, COLOURS, IMAGE_COLOURS)):
            with self.subTest(size=(columns, rows)):
                tmux = self.tmux(columns, rows)
                tmux.start(clock_command("-colours", "24bit", *colours))
                self.assertPaneShows(tmux, expected_cells(picture(columns, 2 * rows,
                                                                  colours=image_colours)),
                                     "the face at %dx%d" % (columns, rows))
                for new_columns, new_rows in ((61, 17), (columns, rows)):
                    tmux.resize(new_columns, new_rows)
                    self.assertPaneShows(
                        tmux, expected_cells(picture(new_columns, 2 * new_rows,
                                                     colours=image_colours)),
                        "the face after a resize to %dx%d" % (new_columns, new_rows))

    def test_a_new_time_writes_only_the_changed_cells(self):
        tmux = self.tmux(80, 24)
        time_file = os.path.join(tmux.folder, "time")
        log = os.path.join(tmux.folder, "written")
        set_time(time_file, "2026-01-01 10:07:30")
        tmux.start(clock_command("-colours", "24bit", time_file=time_file))
        self.assertPaneShows(tmux, expected_cells(picture(80, 48)), "the face at 10:07:30")
        tmux.run("pipe-pane", "-t", tmux.pane, "-o", "cat >> " + log)
        whole = len(subprocess.run([QUADRIX_TERM, "-once", "-geometry", "80x24", "-colours",
                                    "24bit"], env=frozen_env(), capture_output=True,
                                   timeout=20).stdout)
        for when, hms in (("10:14:58", ("10", "14", "58")), ("10:30:00", ("10", "30", "0"))):
            written = os.path.getsize(log) if os.path.exists(log) else 0
            set_time(time_file, "2026-01-01 " + when)
            self.assertPaneShows(tmux, expected_cells(picture(80, 48, hms)), "the face at " + when)
            wait_for(lambda: os.path.exists(log) and os.path.getsize(log) > written,
                     "the change")
            changed = os.path.getsize(log) - written
            print("\nto %s: %d bytes (the whole picture: %d)" % (when, changed, whole))
            self.assertLess(changed, whole / 2)

    def test_once_in_a_terminal_below_the_cursor(self):
        # The terminal's width, a square face, below the line the cursor
        # was on; the shell's text above stays.
        tmux = self.tmux(36, 24)
        tmux.start("printf 'above\\n'; " + clock_command("-once", "-colours", "24bit")
                   + "; sleep 86400")
        want = [[("a", "a"), ("b", "b"), ("o", "o"), ("v", "v"), ("e", "e")]] + \
            expected_cells(picture(36, 36))
        self.assertPaneShows(tmux, want, "the text and the picture below it")

    def test_palettes_give_the_nearest_colour(self):
        # The nearest of the cube and the greys (the 16 are the user's), or
        # of the 16 as xterm has them.
        for depth, indexes in (("256", range(16, 256)), ("16", range(16))):
            with self.subTest(depth=depth):
                tmux = self.tmux(50, 20)
                tmux.start(clock_command("-colours", depth, *COLOURS))
                self.assertPaneShows(
                    tmux, expected_cells(picture(50, 40, colours=IMAGE_COLOURS),
                                         lambda rgb: nearest(rgb, indexes)),
                    "the face in %s colours" % depth)

    def test_colours_from_the_terminal(self):
        # COLORTERM asks for 24 bits; tmux-256color's terminfo has 256
        # colours and no RGB; screen has 8.
        for colorterm, term, shown in (("truecolor", "tmux-256color", lambda rgb: rgb),
                                       ("24bit", "screen", lambda rgb: rgb),
                                       ("", "tmux-256color",
                                        lambda rgb: nearest(rgb, range(16, 256))),
                                       ("", "screen", lambda rgb: nearest(rgb, range(16)))):
            with self.subTest(colorterm=colorterm, term=term):
                tmux = self.tmux(40, 15, term=term)
                tmux.start("COLORTERM=%s %s" % (colorterm, clock_command(*COLOURS)))
                self.assertPaneShows(tmux, expected_cells(picture(40, 30, colours=IMAGE_COLOURS),
                                                          shown),
                                     "the face with COLORTERM=%r on %s" % (colorterm, term))

    def test_once_into_a_pipe_is_the_full_screen_picture(self):
        tmux = self.tmux(72, 20)
        tmux.start(clock_command("-colours", "24bit", *COLOURS))
        want = expected_cells(picture(72, 40, colours=IMAGE_COLOURS))
        self.assertPaneShows(tmux, want, "the full-screen face")
        full_screen = cells_of(tmux.capture(), 72)[:20]
        result = subprocess.run([QUADRIX_TERM, "-once", "-geometry", "72x20", *COLOURS],
                                env=frozen_env(), capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode()
        self.assertTrue(text.endswith("\x1b[0m\n"))
        self.assertEqual(text.count("\n"), 20)
        self.assertEqual(cells_of(text, 72)[:20], full_screen)

    def test_once_sizes(self):
        # The width given, COLUMNS in a pipe, or 80; a square face unless
        # the rows are given.
        for args, env, columns, rows in ((["-geometry", "30"], {}, 30, 15),
                                         (["-geometry", "31"], {}, 31, 16),
                                         ([], {"COLUMNS": "44"}, 44, 22),
                                         ([], {"COLUMNS": "junk"}, 80, 40),
                                         (["-geometry", "25x11"], {}, 25, 11)):
            with self.subTest(args=args, env=env):
                run_env = frozen_env(dict(os.environ, **env))
                if "COLUMNS" not in env:
                    run_env.pop("COLUMNS", None)
                result = subprocess.run([QUADRIX_TERM, "-once", *args], env=run_env,
                                        capture_output=True, timeout=20)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(cells_of(result.stdout.decode(), columns)[:rows],
                                 expected_cells(picture(columns, 2 * rows)))


if __name__ == "__main__":
    unittest.main()
