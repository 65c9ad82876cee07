"""quadrix-tray's command line from outside: help and version on standard
output, a wrong command line and a size without room for a face on
standard error with status 1, before any bus is needed."""

import subprocess
import unittest

from tray_harness import QUADRIX_TRAY

USAGE_START = "\nQuadrantine -- version 1.0d\n\nUsage: quadrix-tray [-size <pixels>] "


def run(*args):
    # No bus at all: the command line is read before the bus is looked for.
    return subprocess.run([QUADRIX_TRAY, *args], capture_output=True, text=True, timeout=20,
                          env={"PATH": "/usr/bin:/bin"})


class CommandLine(unittest.TestCase):
    def test_help_and_version(self):
        for word in ("-help", "--help"):
            result = run("-size", "24", word)
            self.assertEqual((result.returncode, result.stderr), (0, ""))
            self.assertTrue(result.stdout.startswith(USAGE_START), result.stdout)
            self.assertIn("\t-size : one picture of that size", result.stdout)
        result = run("-version")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, "quadrix-tray 1.0\n", ""))

    def test_wrong_command_lines(self):
        for args in (("-geometry", "24x24"), ("-display", ":0"), ("-title", "t"), ("-tray",),
                     ("24",), ("-size", "24", "extra")):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertTrue(result.stderr.startswith(USAGE_START), result.stderr)
        for args, message in ((("-size", "16"), "-size 16 is smaller than the smallest face, "
                               "21 pixels"),
                              (("-size",), "Missing argument for '-size'"),
                              (("-border", "30"), "-border 30 leaves no room for a face in a "
                               "picture of 64 pixels; give a larger -size")):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", "\nError quadrix-tray: %s\n\n" % message))


if __name__ == "__main__":
    unittest.main()
