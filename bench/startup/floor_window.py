"""The floor of the launch benchmark: a plain GTK window of the editor's size holding one
WebKitWebView that loads an empty page, with nothing else. Whatever the editor spends above
this is its own."""
import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import Gtk, WebKit2  # noqa: E402

window = Gtk.Window(title='floor')
window.set_default_size(1080, 720)
window.set_decorated(False)
window.connect('destroy', Gtk.main_quit)
view = WebKit2.WebView()
window.add(view)
view.load_html('<!doctype html><html><body></body></html>', 'about:blank')
window.show_all()
Gtk.main()
