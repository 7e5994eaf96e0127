"""Reads the desktop clipboard as another program would, and prints it as JSON.

usage: clipboard_probe.py text|html|image
"""
import base64
import json
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

board = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
if sys.argv[1] == "text":
    print(json.dumps(board.wait_for_text()))
elif sys.argv[1] == "html":
    data = board.wait_for_contents(Gdk.Atom.intern("text/html", False))
    print(json.dumps(None if data is None else data.get_data().decode("utf-8")))
else:
    image = board.wait_for_image()
    if image is None:
        print("null")
    else:
        width, height, stride = image.get_width(), image.get_height(), image.get_rowstride()
        channels = image.get_n_channels()
        data = image.get_pixels()
        rows = b"".join(data[y * stride : y * stride + width * channels] for y in range(height))
        print(json.dumps({"width": width, "height": height, "channels": channels,
                          "pixels": base64.b64encode(rows).decode()}))
