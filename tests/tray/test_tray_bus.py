"""quadrix-tray read back over the bus, with a watcher that stands in for a
panel: its properties against quadrix-image's pictures, its menu, its
registration as watchers come and go, and how it ends."""

import os
import signal
import time
import unittest

from gi.repository import GLib

from tray_harness import (ITEM, MENU, MENU_PATH, TrayTestCase, drawn_argb, wait_for)

# The clock's colour options, and the same colours as quadrix-image takes
# them (it has no -fg).
COLOURED = (("-bg", "navy", "-fg", "#ffcc00", "-hc", "red", "-mc", "Light Goldenrod Yellow",
             "-sc", "gray20", "-ic", "#102030"),
            ("-bg", "0", "0", "128", "-hc", "255", "0", "0",
             "-mc", "250", "250", "210", "-sc", "51", "51", "51", "-ic", "16", "32", "48"))


class Properties(TrayTestCase):
    def test_every_picture_and_the_text(self):
        # (the clock's options, quadrix-image's colours, its border, the
        # sizes sent)
        cases = [
            ((), (), None, [22, 24, 32, 48, 64]),
            (COLOURED[0], COLOURED[1], None, [22, 24, 32, 48, 64]),
            (("-size", "24"), (), None, [24]),
            (("-size", "37", "-bg", "black", "-fg", "white"),
             ("-bg", "0", "0", "0", "-hc", "255", "255", "255", "-mc", "255", "255", "255",
              "-sc", "255", "255", "255", "-ic", "0", "0", "0"), None, [37]),
            # The sizes without room for a face and a border of 3 are left out.
            (("-border", "3"), (), 3, [32, 48, 64]),
            (("-border", "0", "-size", "21"), (), 0, [21]),
        ]
        bus = self.bus()
        self.watcher(bus)
        for args, colours, border, sizes in cases:
            with self.subTest(args=args):
                clock = self.clock(bus, *args)
                clock.on_bus()
                pixmaps = clock.property("IconPixmap")
                self.assertEqual([(w, h) for w, h, _ in pixmaps], [(s, s) for s in sizes])
                for width, _, pixels in pixmaps:
                    self.assertEqual(bytes(pixels), drawn_argb(width, colours, border),
                                     "the picture of %d pixels" % width)
                self.assertEqual(clock.property("Title"), "10:07")
                self.assertEqual(clock.property("ToolTip"), ("", [], "Quadrantine", "10:07"))
                clock.stop()

    def test_the_item_itself(self):
        bus = self.bus()
        self.watcher(bus)
        for args, name in (((), "quadrix-tray"), (("-name", "kitchen clock"), "kitchen clock")):
            with self.subTest(args=args):
                clock = self.clock(bus, *args)
                clock.on_bus()
                for prop, value in (("Category", "ApplicationStatus"), ("Id", name),
                                    ("Status", "Active"), ("IconName", ""),
                                    ("AttentionIconName", ""), ("AttentionIconPixmap", []),
                                    ("ItemIsMenu", False), ("Menu", MENU_PATH)):
                    self.assertEqual(clock.property(prop), value, prop)
                clock.stop()

    def test_clicks_and_the_wheel_change_nothing(self):
        bus = self.bus()
        self.watcher(bus)
        clock = self.clock(bus, "-interval", "1")
        clock.on_bus()
        monitor = self.monitor(bus, "type='signal',interface='%s'" % ITEM)
        before = clock.property("IconPixmap")
        for method, signature, args in (("Activate", "ii", (10, 10)),
                                        ("SecondaryActivate", "ii", (10, 10)),
                                        ("ContextMenu", "ii", (10, 10)),
                                        ("Scroll", "is", (3, "vertical")),
                                        ("Scroll", "is", (-120, "horizontal"))):
            self.assertEqual(clock.call(method, signature, args), (), method)
        time.sleep(2.5)
        self.assertEqual(clock.property("IconPixmap"), before)
        self.assertEqual(monitor.signals(), [])
        self.assertIsNone(clock.process.poll())


class Menu(TrayTestCase):
    def setUp(self):
        self.bus_ = self.bus()
        self.watcher(self.bus_)
        self.clock_ = self.clock(self.bus_)
        self.clock_.on_bus()

    def menu(self, method, signature=None, args=()):
        return self.clock_.call(method, signature, args, path=MENU_PATH, interface=MENU)

    def test_layout_and_properties(self):
        quit_entry = (1, {"label": "Quit"}, [])
        root = {"children-display": "submenu"}
        cases = [
            ((0, -1, []), (0, root, [quit_entry])),
            ((0, 1, []), (0, root, [quit_entry])),
            ((0, 0, []), (0, root, [])),
            ((1, -1, []), quit_entry),
            ((0, -1, ["label"]), (0, {}, [quit_entry])),
        ]
        for args, layout in cases:
            with self.subTest(args=args):
                self.assertEqual(self.menu("GetLayout", "iias", args), (1, layout))
        self.assertEqual(self.menu("GetGroupProperties", "aias", ([1, 7, 0], [])),
                         ([(1, {"label": "Quit"}), (0, root)],))
        self.assertEqual(self.menu("GetProperty", "is", (1, "label")), ("Quit",))
        self.assertEqual(self.menu("AboutToShow", "i", (0,)), (False,))
        self.assertEqual(self.menu("AboutToShowGroup", "ai", ([0, 1, 5],)), ([], [5]))
        for prop, value in (("Version", 3), ("TextDirection", "ltr"), ("Status", "normal")):
            self.assertEqual(self.clock_.property(prop, MENU_PATH, MENU), value)
        for method, signature, args in (("GetLayout", "iias", (9, -1, [])),
                                        ("GetProperty", "is", (1, "icon-name")),
                                        ("Event", "isvu", (4, "clicked", GLib.Variant("s", ""),
                                                           0))):
            with self.subTest(method=method):
                with self.assertRaises(GLib.Error):
                    self.menu(method, signature, args)
        # Other events and entries leave the clock running.
        for entry, event in ((0, "clicked"), (1, "hovered"), (0, "opened")):
            self.menu("Event", "isvu", (entry, event, GLib.Variant("s", ""), 0))
        self.assertEqual(self.menu("EventGroup", "a(isvu)",
                                   ([(1, "hovered", GLib.Variant("i", 0), 0),
                                     (8, "clicked", GLib.Variant("i", 0), 0)],)), ([8],))
        time.sleep(0.3)
        self.assertIsNone(self.clock_.process.poll(), self.clock_.stderr_text())

    def test_quit_ends_with_status_0(self):
        self.menu("Event", "isvu", (1, "clicked", GLib.Variant("s", ""), 0))
        self.assertExits(self.clock_, 0)
        self.assertEqual(self.clock_.stderr_text(), "")
        self.assertIsNone(self.bus_.owner(self.clock_.name))

    def test_quit_in_a_group_of_events(self):
        self.assertEqual(self.menu("EventGroup", "a(isvu)",
                                   ([(0, "opened", GLib.Variant("i", 0), 0),
                                     (1, "clicked", GLib.Variant("i", 0), 0)],)), ([],))
        self.assertExits(self.clock_, 0)


WAITING = "quadrix-tray: no panel shows tray icons yet; waiting for one\n"


class Registration(TrayTestCase):
    def test_registered_with_each_watcher_that_comes(self):
        # Started before any panel: it says so once, and registers when the
        # panel comes, and again with every panel that follows.
        bus = self.bus()
        clock = self.clock(bus)
        clock.on_bus()
        wait_for(lambda: clock.stderr_text(), "the message")
        for attempt in range(3):
            watcher = self.watcher(bus)
            wait_for(lambda: watcher.registered() == [clock.name],
                     "registration %d" % attempt, timeout=2)
            watcher.stop()
        self.assertEqual(clock.stderr_text(), WAITING)
        self.assertIsNone(clock.process.poll())

    def test_a_panel_that_takes_over_from_another(self):
        # The watcher's name passes from one panel to the next at once.
        bus = self.bus()
        first = self.watcher(bus)
        clock = self.clock(bus)
        wait_for(lambda: first.registered() == [clock.name], "the first registration")
        second = self.watcher(bus, replace=True)
        wait_for(lambda: "lost" in first.output.text(), "the first watcher to lose its name")
        wait_for(lambda: second.registered() == [clock.name], "the second registration",
                 timeout=2)
        self.assertEqual(first.registered(), [clock.name])
        self.assertEqual(clock.stderr_text(), "")


class Endings(TrayTestCase):
    def test_stop_signals_release_the_name(self):
        bus = self.bus()
        self.watcher(bus)
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig):
                clock = self.clock(bus)
                clock.on_bus()
                clock.process.send_signal(sig)
                self.assertExits(clock, 0)
                self.assertEqual(clock.stderr_text(), "")
                self.assertNotIn(clock.name, bus.names())

    def test_the_bus_going_away(self):
        bus = self.bus()
        self.watcher(bus)
        clock = self.clock(bus)
        clock.on_bus()
        bus.kill()
        self.assertExits(clock, 1)
        self.assertRegex(clock.stderr_text(), r"Error quadrix-tray: The session bus")

    def test_no_session_bus(self):
        bus = self.bus()
        base = {name: value for name, value in bus.env().items()
                if name not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")}
        missing = os.path.join(bus.folder, "none")
        cases = [
            ({}, "No session bus: neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set"),
            ({"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + missing},
             "Cannot connect to the session bus: No such file or directory"),
            ({"XDG_RUNTIME_DIR": bus.folder + "/nowhere"},
             "Cannot connect to the session bus: No such file or directory"),
        ]
        for extra, message in cases:
            with self.subTest(env=extra):
                clock = self.clock(bus, env=dict(base, **extra))
                self.assertExits(clock, 1)
                self.assertEqual(clock.stderr_text(), "\nError quadrix-tray: %s\n\n" % message)


if __name__ == "__main__":
    unittest.main()
