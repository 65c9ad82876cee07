"""A headless GNOME Shell for the extension's tests: its own home with the
extension installed, a session bus and a system bus of its own, libfaketime
with a whole-second offset (a frozen time hangs the Shell's own clock), and
screenshots through the Shell's D-Bus method."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from clock_tests import faketime_library, stop_process, wait_until  # noqa: E402

from PIL import Image  # noqa: E402

UUID = os.environ["GNOME_UUID"]
EXTENSION = os.environ["GNOME_EXTENSION"]
QUADRIX_IMAGE = os.environ["QUADRIX_IMAGE"]
HERE = os.path.dirname(os.path.abspath(__file__))


def read_text(path):
    with open(path) as f:
        return f.read().strip()


def fake_offset(hms, now=None):
    """The whole seconds to go back so that the time of day is hms (UTC)
    a second from now."""
    now = int(time.time() if now is None else now) + 1
    h, m, s = hms
    return (now % 86400 - (h * 3600 + m * 60 + s)) % 86400


class Shell:
    def __init__(self, monitors=("1280x720",), offset=0, broken_module=False,
                 enabled_at_start=False, logical_layout=False):
        self.dir = tempfile.mkdtemp(prefix="quadrantine-gnome-")
        self.home = os.path.join(self.dir, "home")
        self.runtime = os.path.join(self.dir, "run")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        os.chmod(self.runtime, 0o700)
        target = os.path.join(self.home, ".local/share/gnome-shell/extensions", UUID)
        shutil.copytree(EXTENSION, target)
        if broken_module:
            with open(os.path.join(target, "quadface.wasm"), "wb") as f:
                f.write(b"\0asm not a module")
        self.offset = offset
        self.log_path = os.path.join(self.dir, "shell.log")
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                        LIBGL_ALWAYS_SOFTWARE="1", TZ="UTC", LANG="C.UTF-8",
                        QUADRANTINE_TEST_LOG="1", NO_AT_BRIDGE="1")
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        system_address = os.path.join(self.dir, "system-bus")
        with open(system_address, "w") as out:
            self.system_bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                stdout=out, stderr=subprocess.DEVNULL, env=self.env, start_new_session=True)
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = wait_until(
            lambda: read_text(system_address), "the system bus", 10)
        session_address = os.path.join(self.dir, "session-bus")
        virtual = []
        for monitor in monitors:
            virtual += ["--virtual-monitor", monitor]
        shell_env = ("env LD_PRELOAD=%s FAKETIME=-%d " % (faketime_library(), offset)
                     if offset else "")
        # No banners: the one that tells root of its privileges would hide
        # part of the screen.
        script = ('gsettings set org.gnome.desktop.notifications show-banners false; '
                  + ("gsettings set org.gnome.shell enabled-extensions \"['%s']\"; " % UUID
                     if enabled_at_start else "")
                  # Monitors laid out in logical pixels, each drawn at its scale.
                  + ("gsettings set org.gnome.mutter experimental-features "
                     "\"['scale-monitor-framebuffer']\"; " if logical_layout else "") +
                  'echo "$DBUS_SESSION_BUS_ADDRESS" > %s; exec %sgnome-shell --headless '
                  '--wayland --no-x11 %s' % (session_address, shell_env, " ".join(virtual)))
        self.started = time.monotonic()
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(["dbus-run-session", "--", "sh", "-c", script],
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        env=self.env, start_new_session=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = wait_until(
            lambda: os.path.exists(session_address) and read_text(session_address),
            "the session bus", 30)
        wait_until(lambda: self.shell_pid(), "gnome-shell", 30)
        # For programs the bus starts, such as the Extensions app.
        self.run("dbus-update-activation-environment", "WAYLAND_DISPLAY=wayland-0",
                 "GDK_BACKEND=wayland")
        wait_until(lambda: self.has_name("org.gnome.Shell.Screenshot"), "the Shell's D-Bus", 60)
        self.shooter = None

    def shell_pid(self):
        out = subprocess.run(["pgrep", "-s", str(self.process.pid), "-x", "gnome-shell"],
                             capture_output=True, text=True).stdout.split()
        return int(out[0]) if out else None

    def has_name(self, name):
        out = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                              "--object-path", "/org/freedesktop/DBus", "--method",
                              "org.freedesktop.DBus.NameHasOwner", name],
                             capture_output=True, text=True, env=self.env).stdout
        return "true" in out

    def run(self, *command):
        return subprocess.run(command, check=True, capture_output=True, text=True,
                              env=self.env).stdout

    def overview(self, method, *args):
        return self.run("gdbus", "call", "--session", "--dest", "org.gnome.Shell",
                        "--object-path", "/org/gnome/Shell", "--method",
                        "org.freedesktop.DBus.Properties." + method, "org.gnome.Shell",
                        "OverviewActive", *args)

    def close_overview(self):
        """The Shell opens its overview once it has started: closed then."""
        wait_until(lambda: "true" in self.overview("Get"), "the overview", 30)
        self.overview("Set", "<false>")
        wait_until(lambda: "false" in self.overview("Get"), "the overview to close", 30)

    def monitors(self, scale, others):
        """The first monitor at that scale, the others kept or dropped."""
        self.run("gjs", os.path.join(HERE, "monitors.js"), str(scale), others)

    def set(self, key, value):
        self.run("gsettings", "--schemadir", os.path.join(EXTENSION, "schemas"), "set",
                 "org.gnome.shell.extensions.quadrantine", key, value)

    def extension(self, action):
        self.run("gnome-extensions", action, UUID)

    def read_log(self):
        self.log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def screenshot(self):
        """The screen as an RGB picture, and the fake time just before and
        just after it was taken."""
        if self.shooter is None:
            self.shooter = subprocess.Popen(["gjs", os.path.join(HERE, "screenshot.js")],
                                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            text=True, env=self.env)
        path = os.path.join(self.dir, "shot.png")
        before = time.time() - self.offset
        self.shooter.stdin.write(path + "\n")
        self.shooter.stdin.flush()
        answer = self.shooter.stdout.readline().strip()
        after = time.time() - self.offset
        if answer != "ok":
            raise AssertionError("screenshot: " + answer)
        with Image.open(path) as image:
            return image.convert("RGB"), before, after

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.shell_pid()) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def close(self):
        if os.environ.get("GNOME_TEST_LOG"):
            sys.stderr.write(self.read_log())
        if self.shooter:
            self.shooter.stdin.close()
            stop_process(self.shooter, 5)
            self.shooter.stdout.close()
        # The session's bus, dconf and the Shell's helpers are in the
        # session's process group, and outlive dbus-run-session.
        stop_process(self.process, 10)
        for process in (self.process, self.system_bus):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        stop_process(self.system_bus, 5)
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def picture(width, height, hms, colours=None, border=None):
    """quadrix-image's picture, colours a dict of its options (bg, hc, mc, sc,
    ic) to (r, g, b)."""
    command = [QUADRIX_IMAGE, "-", "-ppm", "-width", str(width), "-height", str(height)]
    for option, rgb in (colours or {}).items():
        command += ["-" + option, *map(str, rgb)]
    if border is not None:
        command += ["-border", str(border)]
    out = subprocess.run(command + [str(n) for n in hms], check=True,
                         capture_output=True).stdout
    import io
    return Image.open(io.BytesIO(out)).convert("RGB")


def seconds_between(before, after):
    """The times of day (h, m, s) from the second before `before` to the
    second of `after`."""
    found = []
    for t in range(int(before) - 1, int(after) + 1):
        t %= 86400
        found.append((t // 3600, t // 60 % 60, t % 60))
    return found


def faces_in_log(shell, count):
    """The faces of the extension's latest drawing, as it logged them once
    they were laid out: (x, y, width, height) on each monitor in order,
    then the top bar's; None until there are count of them."""
    latest = {}
    build = 0
    for line in shell.read_log().splitlines():
        if "quadrantine-test: face " not in line:
            continue
        number, name, *box = line.split("quadrantine-test: face ")[1].split()
        if int(number) != build:
            build = int(number)
            latest = {}
        latest[name] = tuple(map(int, box[:4]))
    if len(latest) != count:
        return None
    return [latest[name] for name in sorted(latest, key=lambda n: (n == "top-bar", n))]
