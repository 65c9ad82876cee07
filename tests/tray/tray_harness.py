"""What the outside tests of quadrix-tray share: a session bus of their own
(a dbus-daemon, as nobody, that any user may use, so that a sway and its
panels as nobody and the root clocks meet on it), a watcher that stands in
for a panel (watcher.py), the clock started with a frozen time, its
properties read back over the bus with Gio, its signals as dbus-monitor
prints them, and quadrix-image's pictures as ARGB bytes.

The programs come from the environment: QUADRIX_TRAY and QUADRIX_IMAGE.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TESTS)
# The sway of the Wayland tests, for the panels.
sys.path.insert(0, os.path.join(TESTS, "wayland"))
from clock_tests import (FROZEN_HMS, FROZEN_TIME, faketime_library, rss_kib,  # noqa: E402,F401
                         sanitizer_env, stop_process, wait_until)
from wayland_harness import (Sway, cpu_and_wakeups, decoded,  # noqa: E402,F401
                             describe_difference, drawn)

from gi.repository import Gio, GLib  # noqa: E402

QUADRIX_TRAY = os.environ.get("QUADRIX_TRAY", "")
QUADRIX_IMAGE = os.environ.get("QUADRIX_IMAGE", "")

# Everything is slower under the sanitizers; the waits are for conditions,
# so a generous limit costs nothing when all is well.
WAIT = float(os.environ.get("TRAY_TEST_WAIT", "20"))

NOBODY = 65534
HERE = os.path.dirname(os.path.abspath(__file__))

ITEM_PATH = "/StatusNotifierItem"
ITEM = "org.kde.StatusNotifierItem"
MENU_PATH = "/MenuBar"
MENU = "com.canonical.dbusmenu"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def wait_for(condition, what, timeout=WAIT, pause=0.05):
    """Calls condition until it gives a true value, which is returned."""
    return wait_until(condition, what, timeout, pause)


class Bus:
    """A session bus daemon as nobody, in a folder of its own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quadrix-tray-bus.")
        os.chown(self.folder, NOBODY, NOBODY)
        os.chmod(self.folder, 0o755)
        socket = os.path.join(self.folder, "bus")
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % socket)
        self.address = "unix:path=" + socket
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
             "dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        wait_for(lambda: self._check_running() or os.path.exists(socket), "the bus's socket")
        self.connection = None

    def _check_running(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise RuntimeError("dbus-daemon ended with status %d: %s"
                               % (self.process.returncode, self.log.read().decode()))

    def client(self):
        """A connection of the test's own, made at the first use."""
        if self.connection is None:
            self.connection = Gio.DBusConnection.new_for_address_sync(
                self.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self.connection

    def call(self, name, path, interface, method, signature=None, args=(), timeout=WAIT):
        """A method's answer, unpacked; GLib.Error when it is an error."""
        parameters = GLib.Variant("(%s)" % signature, tuple(args)) if signature else None
        answer = self.client().call_sync(name, path, interface, method, parameters, None,
                                         Gio.DBusCallFlags.NO_AUTO_START, int(timeout * 1000),
                                         None)
        return answer.unpack() if answer is not None else None

    def owner(self, name):
        """The unique name that owns name, or None."""
        try:
            return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetNameOwner", "s", (name,))[0]
        except GLib.Error:
            return None

    def names(self):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "ListNames")[0]

    def env(self, **extra):
        env = {name: value for name, value in os.environ.items()
               if not name.startswith(("DBUS_", "XDG_RUNTIME_DIR"))}
        env.update(DBUS_SESSION_BUS_ADDRESS=self.address)
        env.update(extra)
        return env

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=WAIT)

    def stop(self):
        if self.connection is not None and not self.connection.is_closed():
            try:
                self.connection.close_sync(None)
            except GLib.Error:
                pass
        stop_process(self.process, WAIT)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Output:
    """A program's standard output or error, gathered in a file and read
    as text at any time."""

    def __init__(self):
        self.file = tempfile.TemporaryFile()

    def close(self):
        self.file.close()

    def text(self):
        self.file.seek(0)
        return self.file.read().decode(errors="replace")


class Watcher:
    """watcher.py on the bus: a panel's watcher without a panel."""

    def __init__(self, bus, replace=False):
        self.output = Output()
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "watcher.py")]
            + (["--replace"] if replace else []), env=bus.env(),
            stdin=subprocess.DEVNULL, stdout=self.output.file, stderr=subprocess.STDOUT)
        wait_for(lambda: self._check_running() or "owned" in self.output.text(),
                 "the watcher's name")

    def _check_running(self):
        if self.process.poll() is not None:
            raise RuntimeError("the watcher ended: " + self.output.text())

    def registered(self):
        """The services registered so far, in order."""
        return re.findall(r"^registered (\S+)", self.output.text(), re.M)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.output.close()


class Monitor:
    """dbus-monitor on the bus for the rules given, printing as text, or
    as pcap for the bytes."""

    def __init__(self, bus, *rules, pcap=False):
        self.output = Output()
        self.process = subprocess.Popen(
            # Unbuffered: a capture is read while it grows.
            ["stdbuf", "-o0", "dbus-monitor", "--address", bus.address, *(["--pcap"] if pcap else []), *rules],
            stdin=subprocess.DEVNULL, stdout=self.output.file, stderr=subprocess.DEVNULL)
        # Its own name, acquired and lost as it becomes a monitor, comes
        # first: the two messages are left out of the counts.
        self.own = (0, 0)
        if not pcap:
            wait_for(lambda: "member=NameLost" in self.output.text(), "dbus-monitor to start")
        else:
            wait_for(lambda: self.messages_and_bytes()[0] >= 2, "dbus-monitor to start")
            self.own = self.messages_and_bytes()

    def sent_by(self, unique):
        """How many messages printed so far come from the unique name."""
        return len(re.findall(r"^\w+ time=\S+ sender=%s " % re.escape(unique),
                              self.output.text(), re.M))

    def signals(self, member=None):
        """(time, member) of every signal of the item printed so far."""
        found = re.findall(r"^signal time=([\d.]+) .*interface=%s; member=(\w+)"
                           % re.escape(ITEM), self.output.text(), re.M)
        return [(float(when), name) for when, name in found if member in (None, name)]

    def messages_and_bytes(self):
        """How many messages the pcap holds after the monitor's own, and
        their bytes."""
        self.output.file.seek(0)
        data = self.output.file.read()
        count = size = 0
        at = 24
        while at + 16 <= len(data):
            length = int.from_bytes(data[at + 8:at + 12], "little")
            count += 1
            size += length
            at += 16 + length
        return count - self.own[0], size - self.own[1]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()
        self.output.close()


class Clock:
    """quadrix-tray on the bus, by default at the frozen time."""

    def __init__(self, bus, *args, frozen=True, faketime=None, env=None, wrapper=(),
                 asan_options=()):
        environment = bus.env(TZ="UTC") if env is None else env
        if frozen or faketime is not None:
            environment["LD_PRELOAD"] = faketime_library()
            environment["FAKETIME"] = faketime if faketime is not None else FROZEN_TIME
        self.bus = bus
        self.stderr = Output()
        self.process = subprocess.Popen(
            [*wrapper, QUADRIX_TRAY, *args], env=sanitizer_env(environment, asan_options),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.stderr.file)
        self.name = "org.kde.StatusNotifierItem-%d-1" % self.process.pid

    def stderr_text(self):
        return self.stderr.text()

    def on_bus(self):
        """Waits until the clock owns its name."""
        def owned():
            if self.process.poll() is not None:
                raise AssertionError("quadrix-tray ended with status %d: %s"
                                     % (self.process.returncode, self.stderr_text()))
            return self.bus.owner(self.name)
        return wait_for(owned, "the clock's name")

    def property(self, name, path=ITEM_PATH, interface=ITEM):
        return self.bus.call(self.name, path, "org.freedesktop.DBus.Properties", "Get", "ss",
                             (interface, name))[0]

    def call(self, method, signature=None, args=(), path=ITEM_PATH, interface=ITEM):
        return self.bus.call(self.name, path, interface, method, signature, args)

    def wait(self, timeout=WAIT):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def drawn_rgb(size, colours=(), border=None, hms=FROZEN_HMS):
    """quadrix-image's picture of a size at the frozen time, or at hms, as
    RGB bytes; colours are its own options, such as ("-bg", "255", "0", "0")."""
    return drawn(size, size, colours, border, hms=hms)[2]


def drawn_argb(size, colours=(), border=None, hms=FROZEN_HMS):
    """The same picture as opaque ARGB32 in network byte order, as the
    item's IconPixmap has it."""
    rgb = drawn_rgb(size, colours, border, hms)
    return b"".join(b"\xff" + rgb[i:i + 3] for i in range(0, len(rgb), 3))


def started(test, args, env):
    """A program that stands in the test's way of nothing: its output is
    dropped, and it is killed after the test."""
    process = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop():
        if process.poll() is None:
            process.kill()
        process.wait()

    test.addCleanup(stop)
    return process


class TrayTestCase(unittest.TestCase):
    """A test with a bus, watchers and clocks that are cleaned up after it."""

    def bus(self):
        bus = Bus()
        self.addCleanup(bus.stop)
        return bus

    def watcher(self, bus, replace=False):
        watcher = Watcher(bus, replace)
        self.addCleanup(watcher.stop)
        return watcher

    def monitor(self, bus, *rules, pcap=False):
        monitor = Monitor(bus, *rules, pcap=pcap)
        self.addCleanup(monitor.stop)
        return monitor

    def clock(self, bus, *args, **kwargs):
        clock = Clock(bus, *args, **kwargs)
        self.addCleanup(clock.stop)
        return clock

    def assertExits(self, clock, status, timeout=WAIT):
        try:
            got = clock.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("quadrix-tray still runs; it said: " + clock.stderr_text())
        self.assertEqual(got, status, clock.stderr_text())
