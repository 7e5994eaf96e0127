"""The floor under every keystroke benchmark: a plain GTK window of the editor's size holding one
WebKitWebView with a text field above a page of text, drawn the way the editor draws on this
machine. It times a change of the field's text to the end of the next frame, three ways,
alternating: a typed character (the editing command a key press runs) into the focused field,
the whole value set by script on the focused field, and the same by script on the field without
the focus. WebKit repaints the whole window for the second, which is why the keystroke
benchmarks type instead of setting the value. Medians, and ratios to the unfocused change.

Run: bash scripts/with-session.sh /usr/bin/python3 bench/render/focused_field_floor.py"""
import json
import os
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

ROUNDS = int(os.environ.get('FIELD_ROUNDS', '12'))

# The editor's own choice of renderer (host/platform/web_renderer.cpp), made before the view exists.
if 'WEBKIT_DISABLE_DMABUF_RENDERER' not in os.environ and not any(
        name.startswith('renderD') for name in (os.listdir('/dev/dri') if os.path.isdir('/dev/dri') else [])):
    os.environ['WEBKIT_DISABLE_DMABUF_RENDERER'] = '1'

PAGE = """<!doctype html><html><head><style>
body { margin: 0; font: 14px sans-serif; background: #fafafa; }
header { padding: 12px 16px; border-bottom: 1px solid #ddd; }
input { width: 320px; padding: 5px 8px; font: inherit; }
main { padding: 16px; line-height: 1.5; }
</style></head><body><header><input></header><main></main><script>
document.querySelector('main').textContent = 'A paragraph of ordinary prose about settings and notes. '.repeat(120);
const box = document.querySelector('input');
const frame = (change) => new Promise((done) => {
  const start = performance.now();
  change();
  requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
});
const idle = () => new Promise((done) => setTimeout(done, 50));
const ways = {
  typed: (text, i) => { box.focus(); document.execCommand('insertText', false, text[i]); },
  focusedScript: (text, i) => { box.focus(); box.value = text.slice(0, i + 1); },
  unfocusedScript: (text, i) => { box.blur(); box.value = text.slice(0, i + 1); },
};
async function run(rounds) {
  await new Promise((r) => setTimeout(r, 1000));
  const times = { typed: [], focusedScript: [], unfocusedScript: [], bare: [] };
  for (let round = 0; round < rounds; round++) {
    for (const [way, change] of Object.entries(ways)) {
      // Emptied without the focus: emptying the focused field is itself a whole-window repaint.
      box.blur();
      box.value = '';
      await idle();
      const text = 'settings';
      for (let i = 0; i < text.length; i++) {
        times[way].push(await frame(() => change(text, i)));
        await idle();
      }
    }
    times.bare.push(await frame(() => {}));
  }
  document.title = 'DONE ' + JSON.stringify(times);
}
</script></body></html>"""


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def report(times):
    floor = median(times['unfocusedScript'])
    print(f'A text field in a plain web view, {ROUNDS} rounds of 8 changes, load {os.getloadavg()[0]:.2f} '
          f'(renderer: {"older path" if os.environ.get("WEBKIT_DISABLE_DMABUF_RENDERER") == "1" else "DMA-BUF"}):')
    print('                                       to end of next frame (median ms)   × unfocused change')
    for label, key in (('bare frame', 'bare'), ('unfocused field, value by script', 'unfocusedScript'),
                       ('focused field, typed character', 'typed'), ('focused field, value by script', 'focusedScript')):
        value = median(times[key])
        print(f'  {label:36} {value:20.1f} {value / floor:30.2f}')


window = Gtk.Window(title='focused field floor')
window.set_default_size(1080, 720)
window.set_decorated(False)
window.connect('destroy', Gtk.main_quit)
view = WebKit2.WebView()
window.add(view)
result = {}


def title_cb(web_view, _param):
    title = web_view.get_title() or ''
    if title.startswith('DONE '):
        result.update(json.loads(title[5:]))
        Gtk.main_quit()


def loaded_cb(web_view, event):
    if event == WebKit2.LoadEvent.FINISHED:
        web_view.evaluate_javascript(f'run({ROUNDS})', -1, None, None, None, None, None)


view.connect('notify::title', title_cb)
view.connect('load-changed', loaded_cb)
view.load_html(PAGE, 'about:blank')
window.show_all()
window.present()
GLib.timeout_add_seconds(600, Gtk.main_quit)
Gtk.main()
if not result:
    sys.exit('the page did not finish')
report(result)
