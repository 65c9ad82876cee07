"""quadrix-x -saver under the real xscreensaver on Xvfb: a private home
whose ~/.xscreensaver lists the clock as its only program, without fading
or locking; once activated, the screen read back is quadrix-image's
picture at the screen's size, and deactivating it ends the clock.  The
settings dialog's file has the form of xscreensaver's own.  Under
xsecurelock, through the script its documentation shows, the same."""

import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from x11_harness import (FROZEN_TIME, QUADRIX_X, WAIT, XTestCase, drawn, faketime_library,
                         sanitizer_env, wait_for)
from test_x11_root import capture_root

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SETTINGS = os.path.join(SOURCE, "data", "quadrix-x.xml")
SHIPPED = "/usr/share/xscreensaver/config"
# In a build with the sanitizers, the clock under libfaketime as the
# savers start it; its leaks are looked for elsewhere.
CLOCK_ASAN_OPTIONS = sanitizer_env({}, ("detect_leaks=0",))["ASAN_OPTIONS"]


class XScreenSaver(XTestCase):
    def setUp(self):
        # As root xscreensaver runs no program: it runs as nobody, who must
        # reach the clock, so the clock is copied to a folder of its own.
        self.as_user = ["runuser", "-u", "nobody", "--"] if os.geteuid() == 0 else []
        self.home = tempfile.mkdtemp(prefix="quadrix-xscreensaver.")
        self.addCleanup(shutil.rmtree, self.home, True)
        os.chmod(self.home, 0o777)
        self.program = os.path.join(self.home, "quadrix-x")
        shutil.copy(QUADRIX_X, self.program)
        os.chmod(self.program, 0o755)

    def saver_command(self, server, *args):
        env = server.env(HOME=self.home)
        env.pop("XSCREENSAVER_WINDOW", None)
        return subprocess.run([*self.as_user, "env", "HOME=" + self.home,
                               "DISPLAY=" + server.display, "xscreensaver-command", *args],
                              env=env, capture_output=True, timeout=WAIT)

    def assertScreenShowsTheFace(self, server, log, who):
        want = drawn(640, 480)
        try:
            wait_for(lambda: capture_root(server) == want, "the face on the screen")
        except AssertionError:
            log.seek(0)
            self.fail("the screen is not the face; %s said:\n%s"
                      % (who, log.read().decode(errors="replace")))

    def clock_runs(self):
        return subprocess.run(["pgrep", "-f", self.program], capture_output=True).returncode == 0

    def test_the_clock_as_the_screen_saver(self):
        server = self.server()
        with open(os.path.join(self.home, ".xscreensaver"), "w") as config:
            config.write(
                "timeout:\t0:30:00\nlock:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\n"
                "splash:\t\tFalse\nmode:\t\tone\nselected:\t0\n"
                'programs:\t"Quadrantine" env TZ=UTC LD_PRELOAD=%s FAKETIME="%s" ASAN_OPTIONS=%s'
                ' %s -saver \\n\n'
                % (faketime_library(), FROZEN_TIME, CLOCK_ASAN_OPTIONS, self.program))
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        daemon = subprocess.Popen(
            [*self.as_user, "env", "HOME=" + self.home, "DISPLAY=" + server.display,
             "xscreensaver", "-no-splash", "-verbose"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log)

        def end_daemon():
            self.saver_command(server, "-exit")
            try:
                daemon.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                daemon.kill()
                daemon.wait()
        self.addCleanup(end_daemon)

        wait_for(lambda: self.saver_command(server, "-version").returncode == 0,
                 "xscreensaver to answer")
        self.assertEqual(self.saver_command(server, "-activate").returncode, 0)
        self.assertScreenShowsTheFace(server, log, "xscreensaver")
        self.assertTrue(self.clock_runs())
        self.assertEqual(self.saver_command(server, "-deactivate").returncode, 0)
        wait_for(lambda: not self.clock_runs(), "the clock to end")

    def test_the_clock_under_xsecurelock(self):
        server = self.server()
        script = os.path.join(self.home, "saver_quadrantine")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nexec %s -saver\n" % self.program)
        os.chmod(script, 0o755)
        env = server.env(TZ="UTC", XSECURELOCK_SAVER=script, XSECURELOCK_NO_COMPOSITE="1",
                         LD_PRELOAD=faketime_library(), FAKETIME=FROZEN_TIME,
                         ASAN_OPTIONS=CLOCK_ASAN_OPTIONS)
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        locker = subprocess.Popen(["xsecurelock"], env=env, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=log)
        self.addCleanup(lambda: locker.poll() is None and (locker.kill(), locker.wait()))
        self.assertScreenShowsTheFace(server, log, "xsecurelock")
        locker.terminate()
        locker.wait(timeout=WAIT)
        wait_for(lambda: not self.clock_runs(), "the clock to end")

    def test_the_settings_file_has_the_form_of_the_shipped_ones(self):
        shipped = [os.path.join(SHIPPED, name) for name in sorted(os.listdir(SHIPPED))
                   if name.endswith(".xml")]
        self.assertTrue(shipped, "no settings file of xscreensaver's own")
        with open(shipped[0], "rb") as f:
            declaration = f.readline()
        with open(SETTINGS, "rb") as f:
            self.assertEqual(f.readline(), declaration)
        subprocess.run(["xmllint", "--noout", SETTINGS], check=True)
        # Elements and attributes as xscreensaver's own files use them.
        known = {}
        for path in shipped:
            for element in ElementTree.parse(path).iter():
                known.setdefault(element.tag, set()).update(element.attrib)
        root = ElementTree.parse(SETTINGS).getroot()
        self.assertEqual((root.tag, root.get("name")), ("screensaver", "quadrix-x"))
        self.assertEqual(root.find("command").get("arg"), "-saver")
        for element in root.iter():
            self.assertIn(element.tag, known)
            self.assertLessEqual(set(element.attrib), known[element.tag], element.tag)
        # Every setting is an option the clock takes, every colour a name
        # that X knows.
        with open("/usr/share/X11/rgb.txt") as f:
            names = {"".join(line.split()[3:]).lower() for line in f if line[:1] != "!"}
        for element in root.iter():
            words = (element.get("arg") or element.get("arg-set") or "").split()
            if not words:
                continue
            result = subprocess.run([QUADRIX_X, *[w.replace("%", "5") for w in words],
                                     "-version"], capture_output=True, timeout=WAIT)
            self.assertEqual(result.returncode, 0, words)
            if words[0] in ("-bg", "-fg", "-hc", "-mc", "-sc", "-ic"):
                self.assertIn(words[1].lower(), names, words)


if __name__ == "__main__":
    unittest.main()
