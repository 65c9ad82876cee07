"""A panel's watcher for the tests, on the bus that DBUS_SESSION_BUS_ADDRESS
names: it owns org.kde.StatusNotifierWatcher and prints a line
"registered SERVICE SENDER" for every item that registers, then keeps
running until it is killed.  "owned" is printed once the name is its own,
"lost" when another watcher has taken it over; with --replace, it takes the
name over from the watcher that has it."""

import os
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg type="s" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>
"""

items = []


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def method(connection, sender, path, interface, name, parameters, invocation):
    invocation.return_value(None)
    if name == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        items.append(service)
        connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (service,)))
        # Said once the answer is on its way: a test may kill the watcher
        # as soon as it reads the line.
        connection.flush_sync(None)
        say("registered %s %s" % (service, sender))


def get_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", items)
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


def main():
    connection = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/StatusNotifierWatcher", info, method, get_property, None)
    Gio.bus_own_name_on_connection(connection, "org.kde.StatusNotifierWatcher",
                                   Gio.BusNameOwnerFlags.ALLOW_REPLACEMENT
                                   | (Gio.BusNameOwnerFlags.REPLACE
                                      if "--replace" in sys.argv else Gio.BusNameOwnerFlags.NONE),
                                   lambda *_: say("owned"), lambda *_: say("lost"))
    GLib.MainLoop().run()


main()
