"""quadrix-tray in real panels on a headless sway (as nobody), read back
with grim: waybar's tray at icon-size 24 with -size 24, and swaybar's tray
choosing among the default sizes; a panel that restarts, and a clock that
comes before its panel."""

import json
import os
import time
import unittest

from tray_harness import NOBODY, Sway, TrayTestCase, drawn_rgb, started, wait_for
from test_tray_bus import COLOURED

WATCHER = "org.kde.StatusNotifierWatcher"

# Waybar with its tray alone, on a plain background, without the
# theme's margins and borders.
WAYBAR_CONFIG = {"layer": "top", "position": "top", "height": 30, "modules-left": ["tray"],
                 "tray": {"icon-size": 24}}
WAYBAR_STYLE = ("* { border: none; border-radius: 0; min-height: 0; margin: 0; padding: 0; }\n"
                "window#waybar { background: rgb(51, 102, 153); }\n")

SWAYBAR = """bar {
  position top
  height %d
  tray_padding %d
  tray_output *
  font pango:monospace 10
  colors { background #336699 }
}
"""


def find_picture(capture, size, picture):
    """Where the size by size picture (RGB bytes) lies in capture, as
    (x, y), or None."""
    width, height, data = capture
    row = size * 3
    start = data.find(picture[:row])
    while start >= 0:
        x, y = start // 3 % width, start // 3 // width
        if start % 3 == 0 and x + size <= width and y + size <= height and all(
                data[start + i * width * 3:start + i * width * 3 + row]
                == picture[i * row:(i + 1) * row] for i in range(size)):
            return x, y
        start = data.find(picture[:row], start + 1)
    return None


class Panels(TrayTestCase):
    def sway_with_bus(self, bus, config=""):
        return self.sway(config=config, env={"DBUS_SESSION_BUS_ADDRESS": bus.address})

    def sway(self, **kwargs):
        sway = Sway(outputs=("320x240",), **kwargs)
        self.addCleanup(sway.stop)
        return sway

    def waybar(self, sway, bus):
        """waybar as nobody on sway, with its files in sway's runtime
        folder."""
        config = os.path.join(sway.runtime, "waybar.json")
        style = os.path.join(sway.runtime, "waybar.css")
        with open(config, "w") as f:
            json.dump(WAYBAR_CONFIG, f)
        with open(style, "w") as f:
            f.write(WAYBAR_STYLE)
        return started(self, ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                              "--clear-groups", "waybar", "-c", config, "-s", style],
                       sway.env(DBUS_SESSION_BUS_ADDRESS=bus.address, HOME=sway.runtime))

    def registered(self, bus, clock):
        """True once the panel's watcher lists the clock."""
        try:
            items = bus.call(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties",
                             "Get", "ss", (WATCHER, "RegisteredStatusNotifierItems"))[0]
        except Exception:
            return False
        return any(clock.name in item or bus.owner(clock.name) in item for item in items)

    def assertShown(self, sway, size, picture, what, clock):
        def found():
            if clock.process.poll() is not None:
                self.fail("%s: the clock ended with status %d: %s"
                          % (what, clock.process.returncode, clock.stderr_text()))
            capture = sway.capture()
            return capture is not None and find_picture(capture, size, picture)

        try:
            return wait_for(found, what, pause=0.2)
        except AssertionError:
            self.fail("%s: the picture of %d pixels is not on the screen" % (what, size))

    def test_waybar_shows_the_picture_of_its_size(self):
        bus = self.bus()
        sway = self.sway_with_bus(bus)
        self.waybar(sway, bus)
        wait_for(lambda: bus.owner(WATCHER), "waybar's watcher")
        clock = self.clock(bus, "-size", "24", *COLOURED[0])
        self.assertShown(sway, 24, drawn_rgb(24, COLOURED[1]), "waybar's tray", clock)

    def test_swaybar_picks_among_the_sizes(self):
        # The bar's height less twice the padding is the size it draws.
        for height, padding, size in ((28, 2, 24), (36, 2, 32), (26, 2, 22)):
            with self.subTest(height=height, padding=padding):
                bus = self.bus()
                sway = self.sway_with_bus(bus, SWAYBAR % (height, padding))
                wait_for(lambda: bus.owner(WATCHER), "swaybar's watcher")
                clock = self.clock(bus)
                self.assertShown(sway, size, drawn_rgb(size), "swaybar's tray", clock)

    def test_a_panel_that_restarts_and_one_that_comes_late(self):
        bus = self.bus()
        sway = self.sway_with_bus(bus)
        # The clock first: it waits for the panel.
        clock = self.clock(bus, "-size", "24")
        clock.on_bus()
        wait_for(lambda: clock.stderr_text(), "the clock's message")
        panel = self.waybar(sway, bus)
        self.assertShown(sway, 24, drawn_rgb(24), "the late panel", clock)
        for attempt in range(2):
            panel.kill()
            panel.wait()
            wait_for(lambda: not bus.owner(WATCHER), "the watcher to go")
            panel = self.waybar(sway, bus)
            wait_for(lambda: bus.owner(WATCHER), "the new watcher", pause=0.01)
            came = time.monotonic()
            wait_for(lambda: self.registered(bus, clock), "the registration", pause=0.05)
            self.assertLess(time.monotonic() - came, 2, "registered again %d" % attempt)
            self.assertShown(sway, 24, drawn_rgb(24), "the panel restarted", clock)
        self.assertEqual(clock.stderr_text(),
                         "quadrix-tray: no panel shows tray icons yet; waiting for one\n")


if __name__ == "__main__":
    unittest.main()
