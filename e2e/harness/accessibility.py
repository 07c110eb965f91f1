# The program's widgets as the accessibility bus (AT-SPI) sees them: what the
# tests wait for (a dialog, its focused entry) and the two things they do
# through it (fill an entry, activate a widget). Run with the desktop's
# environment; GTK 4 exports its widgets to the session's accessibility bus.
#
#   accessibility.py tree APP               the application's widgets as JSON
#   accessibility.py set-text APP NAME TEXT replaces the text of the widget NAME
#   accessibility.py activate APP NAME      runs the first action of the widget NAME
#   accessibility.py focus APP NAME         gives the widget NAME the keyboard focus
#
# APP is the application's accessible name; with several instances, the one
# that shows a dialog counts. NAME is a widget's accessible name.

import json
import sys

from gi.repository import Gio, GLib

ACCESSIBLE = "org.a11y.atspi.Accessible"
TIMEOUT_MS = 5000
# AtspiStateType bits the tests look at.
STATES = {7: "editable", 12: "focused", 16: "modal", 23: "selected", 24: "sensitive", 30: "visible"}

session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                            GLib.VariantType("(s)"), 0, TIMEOUT_MS, None).unpack()[0]
bus = Gio.DBusConnection.new_for_address_sync(
    address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)


def call(ref, interface, method, args=None, reply=None):
    name, path = ref
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                         0, TIMEOUT_MS, None).unpack()


def prop(ref, interface, key):
    return call(ref, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (interface, key)), "(v)")[0]


def children(ref):
    return [tuple(child) for child in call(ref, ACCESSIBLE, "GetChildren", None, "(a(so))")[0]]


def describe(ref):
    bits = call(ref, ACCESSIBLE, "GetState", None, "(au)")[0]
    node = {
        "role": call(ref, ACCESSIBLE, "GetRoleName", None, "(s)")[0],
        "name": prop(ref, ACCESSIBLE, "Name"),
        "states": [state for bit, state in STATES.items() if (bits[bit // 32] >> (bit % 32)) & 1],
    }
    if "org.a11y.atspi.Text" in call(ref, ACCESSIBLE, "GetInterfaces", None, "(as)")[0]:
        # GTK 4.8 answers an entry's text as empty, but counts its characters.
        node["characters"] = prop(ref, "org.a11y.atspi.Text", "CharacterCount")
    node["children"] = [describe(child) for child in children(ref)]
    return node


def find(ref, name):
    if prop(ref, ACCESSIBLE, "Name") == name:
        return ref
    for child in children(ref):
        found = find(child, name)
        if found:
            return found
    return None


def application(app_name):
    root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    apps = [ref for ref in children(root) if prop(ref, ACCESSIBLE, "Name") == app_name]
    with_dialog = [ref for ref in apps if len(children(ref)) > 1]
    if not apps:
        sys.exit(f"no application {app_name} on the accessibility bus")
    return (with_dialog or apps)[0]


def widget(app_name, name):
    found = find(application(app_name), name)
    if not found:
        sys.exit(f"no widget {name}")
    return found


command, app_name, *rest = sys.argv[1:]
if command == "tree":
    print(json.dumps(describe(application(app_name)), ensure_ascii=False))
elif command == "set-text":
    name, text = rest
    if not call(widget(app_name, name), "org.a11y.atspi.EditableText", "SetTextContents", GLib.Variant("(s)", (text,)), "(b)")[0]:
        sys.exit(f"{name} refused the text")
elif command == "activate":
    if not call(widget(app_name, rest[0]), "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)), "(b)")[0]:
        sys.exit(f"{rest[0]} refused the action")
elif command == "focus":
    if not call(widget(app_name, rest[0]), "org.a11y.atspi.Component", "GrabFocus", None, "(b)")[0]:
        sys.exit(f"{rest[0]} refused the focus")
else:
    sys.exit(f"unknown command {command}")
