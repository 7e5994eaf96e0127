"""A stand-in for the desktop portal's file chooser on the session bus. GTK programs started
with GTK_USE_PORTAL=1 show their native file dialogs through it; the "user" is a queue
file the test appends JSON lines to:

  {"path": "/abs/file"}           choose this file (or, for SaveFiles, this folder)
  {"paths": ["/a", "/b"]}         choose several (folders, multiple selection)
  {"cancel": true}                cancel the dialog

Each dialog takes the next line, waiting up to 20 s for one; with none it ends the request
as "other" (response 2). Every dialog is written to LOG as one JSON line: the method, the
title and the options as plain JSON (byte strings as text, filters as
[[name, [[kind, pattern], ...]], ...], kind 0 a glob and 1 a MIME type).

GLib goes through the portal for proxies, network state and settings too once
GTK_USE_PORTAL=1 is set, so those answer as an unremarkable desktop would: no proxy, full
network, no settings of its own — except the desktop's colour scheme, which the test sets
by writing {"color-scheme": N} (0 no preference, 1 dark, 2 light) to the file SETTINGS;
each change is announced with SettingChanged, as a desktop does when the user switches.

usage: fake_portal.py QUEUE LOG [SETTINGS]   (prints "ready" once it owns the name)
"""
import json
import os
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS_NAME = "org.freedesktop.portal.Desktop"
OBJECT_PATH = "/org/freedesktop/portal/desktop"
WAIT_SECONDS = 20
POLL_MS = 100

# The documented D-Bus API of the portals the program uses (file chooser version 3).
INTERFACES = """
<node>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup">
      <arg type="s" name="uri" direction="in"/>
      <arg type="as" name="proxies" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.NetworkMonitor">
    <method name="GetAvailable"><arg type="b" name="available" direction="out"/></method>
    <method name="GetMetered"><arg type="b" name="metered" direction="out"/></method>
    <method name="GetConnectivity"><arg type="u" name="connectivity" direction="out"/></method>
    <method name="GetStatus"><arg type="a{sv}" name="status" direction="out"/></method>
    <method name="CanReach">
      <arg type="s" name="hostname" direction="in"/>
      <arg type="u" name="port" direction="in"/>
      <arg type="b" name="reachable" direction="out"/>
    </method>
    <signal name="changed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFiles">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
    <signal name="Response">
      <arg type="u" name="response"/>
      <arg type="a{sv}" name="results"/>
    </signal>
  </interface>
</node>
"""

RESPONSE_CHOSEN, RESPONSE_CANCELLED, RESPONSE_OTHER = 0, 1, 2

queue_path, log_path = sys.argv[1], sys.argv[2]
settings_path = sys.argv[3] if len(sys.argv) > 3 else None
APPEARANCE = "org.freedesktop.appearance"
color_scheme = None  # unset until the test writes one
settings_stamp = None
log = open(log_path, "a", encoding="utf-8")
node = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
chooser_info = node.lookup_interface("org.freedesktop.portal.FileChooser")
VERSIONS = {
    "org.freedesktop.portal.FileChooser": 3,
    "org.freedesktop.portal.ProxyResolver": 1,
    "org.freedesktop.portal.NetworkMonitor": 3,
    "org.freedesktop.portal.Settings": 2,
}
request_info = node.lookup_interface("org.freedesktop.portal.Request")
answers_taken = 0  # lines of the queue already used
request_serial = 0


def plain(value):
    """Options as JSON: byte strings (paths) as text, tuples as lists."""
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).rstrip(b"\0").decode("utf-8", "replace")
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    return value


def unpack_options(options):
    result = {}
    for key in options.keys():
        variant = options.lookup_value(key, None)
        if variant.get_type_string() == "ay":
            result[key] = plain(variant.get_bytestring())
        elif variant.get_type_string() == "aay":
            result[key] = [plain(variant.get_child_value(i).get_bytestring()) for i in range(variant.n_children())]
        else:
            result[key] = plain(variant.unpack())
    return result


def next_answer():
    """The next unused line of the queue, or None if there is none yet."""
    global answers_taken
    if not os.path.exists(queue_path):
        return None
    with open(queue_path, encoding="utf-8") as f:
        lines = [line for line in f.read().split("\n") if line.strip()]
    if len(lines) <= answers_taken:
        return None
    answers_taken += 1
    return json.loads(lines[answers_taken - 1])


def request_path(sender, options):
    global request_serial
    token = options.get("handle_token")
    if not token:
        request_serial += 1
        token = f"fake{request_serial}"
    return f"{OBJECT_PATH}/request/{sender.lstrip(':').replace('.', '_')}/{token}"


def results_for(method, options, answer):
    """The Response of a request: (response code, results)."""
    if answer is None or answer.get("cancel"):
        # Like the real portal, every Response carries the list of URIs, empty when nothing was
        # chosen: GTK 3 reads the list whatever the response, and crashes when it is missing.
        code = RESPONSE_OTHER if answer is None else RESPONSE_CANCELLED
        return code, {"uris": GLib.Variant("as", [])}
    paths = answer.get("paths") or [answer["path"]]
    if method == "SaveFiles":
        folder = paths[0]
        paths = [os.path.join(folder, name) for name in options.get("files", [])]
    uris = [Gio.File.new_for_path(p).get_uri() for p in paths]
    return RESPONSE_CHOSEN, {"uris": GLib.Variant("as", uris)}


class Request:
    """One open dialog: waits for its answer in the queue, then sends Response."""

    def __init__(self, connection, sender, path, method, options):
        self.connection, self.sender, self.path = connection, sender, path
        self.method, self.options = method, options
        self.closed = False
        self.deadline = time.monotonic() + WAIT_SECONDS
        self.registration = connection.register_object(path, request_info, self.on_call, None, None)
        GLib.timeout_add(POLL_MS, self.poll)

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        # Close: the program gave up on the dialog; no Response follows.
        self.closed = True
        invocation.return_value(None)

    def poll(self):
        if self.closed:
            self.finish()
            return False
        try:
            answer = next_answer()
        except (ValueError, KeyError) as e:
            print(f"fake portal: bad line in the queue: {e}", file=sys.stderr, flush=True)
            answer = {"cancel": True}
        if answer is None and time.monotonic() < self.deadline:
            return True
        if answer is None:
            print(f"fake portal: no answer for {self.method} within {WAIT_SECONDS} s", file=sys.stderr, flush=True)
        response, results = results_for(self.method, self.options, answer)
        self.connection.emit_signal(self.sender, self.path, "org.freedesktop.portal.Request", "Response",
                                    GLib.Variant("(ua{sv})", (response, results)))
        self.finish()
        return False

    def finish(self):
        if self.registration:
            self.connection.unregister_object(self.registration)
            self.registration = 0


def on_desktop_call(connection, sender, path, interface, method, parameters, invocation):
    """The portals that involve no user: answered at once."""
    if method == "Lookup":
        invocation.return_value(GLib.Variant("(as)", (["direct://"],)))
    elif method in ("GetAvailable", "CanReach"):
        invocation.return_value(GLib.Variant("(b)", (True,)))
    elif method == "GetMetered":
        invocation.return_value(GLib.Variant("(b)", (False,)))
    elif method == "GetConnectivity":
        invocation.return_value(GLib.Variant("(u)", (4,)))  # full network
    elif method == "GetStatus":
        status = {"available": GLib.Variant("b", True), "metered": GLib.Variant("b", False),
                  "connectivity": GLib.Variant("u", 4)}
        invocation.return_value(GLib.Variant("(a{sv})", (status,)))
    elif method == "ReadAll":
        known = {APPEARANCE: {"color-scheme": GLib.Variant("u", color_scheme)}} if color_scheme is not None else {}
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (known,)))
    elif (method in ("Read", "ReadOne") and color_scheme is not None
          and parameters.unpack() == (APPEARANCE, "color-scheme")):
        value = GLib.Variant("u", color_scheme)
        # Read wraps the value once more than ReadOne (its documented quirk).
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value) if method == "Read" else value,)))
    else:  # Read, ReadOne: this desktop has no other settings of its own
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")


def poll_settings(connection):
    """Picks up the colour scheme the test wrote and announces a change."""
    global color_scheme, settings_stamp
    try:
        stamp = os.stat(settings_path).st_mtime_ns
    except OSError:
        return True
    if stamp != settings_stamp:
        settings_stamp = stamp
        with open(settings_path, encoding="utf-8") as f:
            scheme = int(json.load(f)["color-scheme"])
        if scheme != color_scheme:
            color_scheme = scheme
            connection.emit_signal(None, OBJECT_PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                                   GLib.Variant("(ssv)", (APPEARANCE, "color-scheme", GLib.Variant("u", scheme))))
    return True


def on_dialog_call(connection, sender, path, interface, method, parameters, invocation):
    parent_window, title = parameters.get_child_value(0).get_string(), parameters.get_child_value(1).get_string()
    options = unpack_options(parameters.get_child_value(2))
    entry = {"method": method, "title": title, "parent_window": parent_window}
    entry.update({k: v for k, v in options.items() if k != "handle_token"})
    log.write(json.dumps(entry) + "\n")
    log.flush()
    handle = request_path(sender, options)
    # The caller listens on the handle before it calls, so the answer may come any time after.
    Request(connection, sender, handle, method, options)
    invocation.return_value(GLib.Variant("(o)", (handle,)))


def get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", VERSIONS[interface]) if name == "version" else None


def on_bus(connection, name):
    for interface in VERSIONS:
        info = node.lookup_interface(interface)
        handler = on_dialog_call if interface == chooser_info.name else on_desktop_call
        connection.register_object(OBJECT_PATH, info, handler, get_property, None)
    if settings_path:
        poll_settings(connection)
        GLib.timeout_add(POLL_MS, poll_settings, connection)


def on_name(connection, name):
    print("ready", flush=True)


def on_lost(connection, name):
    sys.exit(1)


Gio.bus_own_name(Gio.BusType.SESSION, BUS_NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
GLib.MainLoop().run()
