# A stand-in for the desktop's settings portal on the test's private session
# bus: it answers org.freedesktop.appearance color-scheme and, for every line
# read from standard input ("0" no preference, "1" dark, "2" light), changes it
# and announces the change as the real portal does. Prints "ready" once it owns
# its name and "set N" after each change.

import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
PATH = "/org/freedesktop/portal/desktop"
NAME = "org.freedesktop.portal.Settings"
scheme = int(sys.argv[1]) if len(sys.argv) > 1 else 0
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()


def on_call(connection, sender, path, interface, method, parameters, invocation):
    group, key = parameters.unpack()
    if (group, key) != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    value = GLib.Variant("u", scheme)
    # Read wraps the value once more than ReadOne, as the real portal does.
    invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value) if method == "Read" else value,)))


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 2)


def on_line(channel, condition):
    global scheme
    line = sys.stdin.readline()
    if line == "":
        loop.quit()
        return False
    scheme = int(line)
    bus.emit_signal(None, PATH, NAME, "SettingChanged",
                    GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", scheme))))
    bus.flush_sync(None)
    print(f"set {scheme}", flush=True)
    return True


bus.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0], on_call, on_property, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                               lambda *_: print("ready", flush=True), lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_line)
loop.run()
