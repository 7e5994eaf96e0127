"""Opens an HTML file the way a reader's browser would (WebKitGTK, scripts on) and reports
what the page shows, once its fonts and images have settled:

  {title, fontsLoaded, fontsFailed, images: [{src, complete, naturalWidth}], mermaidSvgs,
   katexElements, bodyText, marker, scriptElements, background, footnoteLabels}

on stdout as one JSON object, and writes a snapshot of the whole page to SHOT. Run it
without network (unshare -n) to see whether an exported page stands on its own.

usage: view_html.py FILE.html SHOT.png [WIDTH HEIGHT]
exit status 0 on success; otherwise a message on stderr.
"""
import json
import os
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gio, Gtk, WebKit2  # noqa: E402

LOAD_SECONDS = 20
SETTLE_SECONDS = 15
POLL_MS = 100
# Probes run in a world of their own, so the page's scripts cannot change what they see.
PROBE_WORLD = "marlune-viewer"

# null until document.fonts.ready has resolved and every image is complete, then the report.
PROBE = r"""
(() => {
  if (!window.__fontsState) {
    window.__fontsState = 'waiting';
    document.fonts.ready.then(() => { window.__fontsState = 'ready'; });
  }
  const images = Array.from(document.images);
  if (window.__fontsState !== 'ready' || !images.every((img) => img.complete)) return null;
  const fonts = Array.from(document.fonts);
  const families = (status) => fonts.filter((f) => f.status === status).map((f) => f.family.replace(/^["']|["']$/g, ''));
  return JSON.stringify({
    title: document.title,
    fontsLoaded: families('loaded'),
    fontsFailed: families('error'),
    images: images.map((img) => ({
      src: (img.getAttribute('src') || '').slice(0, 30),
      complete: img.complete,
      naturalWidth: img.naturalWidth,
    })),
    mermaidSvgs: document.querySelectorAll('.mermaid svg').length,
    katexElements: document.querySelectorAll('.katex').length,
    bodyText: (document.body ? document.body.innerText : '').slice(0, 2000),
    marker: document.documentElement.getAttribute('data-pwned'),
    scriptElements: document.getElementsByTagName('script').length,
    background: document.body ? getComputedStyle(document.body).backgroundColor : '',
    footnoteLabels: Array.from(document.querySelectorAll('.footnotes > h2')).map((h) => {
      const box = h.getBoundingClientRect();
      return { text: h.textContent, width: box.width, height: box.height };
    }),
  });
})()
"""


class Viewer:
    def __init__(self, html, shot, width, height):
        self.shot = shot
        self.status = 1
        self.report = None
        self.last = None  # the previous poll's report: the page must hold still for two polls
        self.loop = GLib.MainLoop()
        context = WebKit2.WebContext.new_ephemeral()
        self.view = WebKit2.WebView.new_with_context(context)
        settings = self.view.get_settings()
        settings.set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.NEVER)
        self.window = Gtk.OffscreenWindow()
        self.window.set_default_size(width, height)
        self.view.set_size_request(width, height)
        self.window.add(self.view)
        self.window.show_all()
        self.view.connect("load-changed", self.on_load_changed)
        self.view.connect("load-failed", self.on_load_failed)
        self.timer = GLib.timeout_add_seconds(LOAD_SECONDS, self.fail, f"the page did not load within {LOAD_SECONDS} s")
        self.view.load_uri(Gio.File.new_for_path(html).get_uri())

    def fail(self, message):
        print(f"view_html: {message}", file=sys.stderr, flush=True)
        self.status = 1
        self.loop.quit()
        return False

    def on_load_failed(self, view, event, uri, error):
        self.fail(f"could not load {uri}: {error.message}")
        return True

    def on_load_changed(self, view, event):
        if event != WebKit2.LoadEvent.FINISHED:
            return
        GLib.source_remove(self.timer)
        self.deadline = time.monotonic() + SETTLE_SECONDS
        self.probe()

    def probe(self):
        self.view.evaluate_javascript(PROBE, -1, PROBE_WORLD, None, None, self.on_probe)
        return False

    def on_probe(self, view, result):
        try:
            value = view.evaluate_javascript_finish(result)
        except GLib.Error as e:
            return self.fail(f"the page could not be inspected: {e.message}")
        report = None if value.is_null() or value.is_undefined() else value.to_string()
        if report is not None and report == self.last:
            self.report = json.loads(report)
            view.get_snapshot(WebKit2.SnapshotRegion.FULL_DOCUMENT, WebKit2.SnapshotOptions.NONE, None,
                              self.on_snapshot)
            return
        self.last = report
        if time.monotonic() > self.deadline:
            return self.fail(f"fonts and images did not settle within {SETTLE_SECONDS} s")
        GLib.timeout_add(POLL_MS, self.probe)

    def on_snapshot(self, view, result):
        try:
            surface = view.get_snapshot_finish(result)
            surface.write_to_png(self.shot)
        except (GLib.Error, OSError) as e:
            return self.fail(f"could not write the snapshot {self.shot}: {e}")
        print(json.dumps(self.report, ensure_ascii=False), flush=True)
        self.status = 0
        self.loop.quit()

    def run(self):
        self.loop.run()
        return self.status


def main(argv):
    if len(argv) not in (3, 5):
        print("usage: view_html.py FILE.html SHOT.png [WIDTH HEIGHT]", file=sys.stderr)
        return 2
    html, shot = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    if not os.path.isfile(html):
        print(f"view_html: no such file: {html}", file=sys.stderr)
        return 2
    width, height = (int(argv[3]), int(argv[4])) if len(argv) == 5 else (1024, 768)
    Gtk.init(None)
    return Viewer(html, shot, width, height).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
