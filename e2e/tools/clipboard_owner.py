"""Holds the desktop clipboard with the given contents, as a browser does after a copy,
until it is stopped. Prints "ready" once it owns the clipboard.

usage: clipboard_owner.py MIME=FILE [MIME=FILE ...]
"""
import sys

import gi

gi.require_version("Gdk", "4.0")
gi.require_version("Gtk", "4.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

Gtk.init()
providers = []
for arg in sys.argv[1:]:
    mime, path = arg.rsplit("=", 1)
    with open(path, "rb") as f:
        providers.append(Gdk.ContentProvider.new_for_bytes(mime, GLib.Bytes.new(f.read())))
clipboard = Gdk.Display.get_default().get_clipboard()
clipboard.set_content(Gdk.ContentProvider.new_union(providers))
print("ready", flush=True)
GLib.MainLoop().run()
