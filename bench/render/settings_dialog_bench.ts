/**
 * The settings dialog in the real program: opening it with its shortcut, from the key press
 * to the end of the first frame that shows it, and one keystroke in its search box, from the
 * input to the end of the next frame. Each also as its own work (render, style and layout,
 * forced at once), which a loaded machine's frame pacing does not hide. Against a bare frame
 * (no change at all) measured in the same run.
 *
 * A keystroke runs the editing command a key press runs (insert the character; clearing is
 * select all and delete). Beside it, the same queries set by script (`value =`): WebKit
 * repaints the whole window when a script replaces the text of the focused field, which a
 * user's typing never does, so that line is the cost of a script-set value, not of typing.
 */
import { startEditor, TestHome } from '../../e2e/harness';
import { median } from '../median';

const OPENINGS = Number(process.env.SETTINGS_OPENINGS ?? 20);
const QUERIES = ['theme', 'zoom', 'font size', 'shortcut'];

const home = new TestHome();
const e = await startEditor({ home, env: { LANGUAGE: 'en_GB' } });

/** One change: its work (render, style and layout, forced at once) and the time to the end of the next frame. */
interface Timing {
  work: number;
  frame: number;
}

/** Times a change made by `action`: `work` ends once the page is rendered and laid out, `frame` at the end of the next frame. */
function timeChange(action: string, arg = ''): Promise<Timing> {
  return e.browser.executeAsync(
    (what: string, text: string, done: (timing: Timing) => void) => {
      const start = performance.now();
      if (what === 'open') {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: ',', code: 'Comma', ctrlKey: true, bubbles: true, cancelable: true }));
      } else if (what === 'key') {
        const box = document.querySelector<HTMLInputElement>('.settings-dialog__search')!;
        if (document.activeElement !== box) throw new Error('the search box does not have the focus');
        if (text === '') {
          box.select();
          document.execCommand('delete');
        } else document.execCommand('insertText', false, text);
      } else if (what === 'set') {
        const box = document.querySelector<HTMLInputElement>('.settings-dialog__search')!;
        box.value = text;
        box.dispatchEvent(new Event('input', { bubbles: true }));
      }
      // Preact renders in a microtask; reading a box after it forces style and layout.
      void Promise.resolve().then(() => {
        void document.body.getBoundingClientRect().height;
        const work = performance.now() - start;
        // The frame after the change is painted when the task after its animation frame runs.
        requestAnimationFrame(() => setTimeout(() => done({ work, frame: performance.now() - start }), 0));
      });
    },
    action,
    arg,
  ) as Promise<Timing>;
}

const shown = () => e.browser.execute(() => !!document.querySelector('.settings-dialog .settings-row'));

try {
  await e.browser.waitUntil(() => e.browser.execute(() => !!document.querySelector('.welcome')), { timeout: 60000 });
  await e.browser.pause(2000);
  const bare: Timing[] = [];
  const opening: Timing[] = [];
  const keystroke: Timing[] = [];
  const scriptSet: Timing[] = [];
  const openBare: Timing[] = [];
  for (let i = 0; i < OPENINGS; i++) {
    bare.push(await timeChange('none'));
    opening.push(await timeChange('open'));
    if (!(await shown())) throw new Error('the settings dialog did not open');
    openBare.push(await timeChange('none'));
    for (const query of QUERIES) {
      for (const char of query) keystroke.push(await timeChange('key', char));
      await timeChange('key', '');
      for (let n = 1; n <= query.length; n++) scriptSet.push(await timeChange('set', query.slice(0, n)));
      await timeChange('set', '');
    }
    await e.browser.execute(() => document.querySelector<HTMLElement>('.settings-dialog__header .button')!.click());
    await e.browser.pause(150);
  }
  const frames = (times: Timing[]) => median(times.map((t) => t.frame));
  const works = (times: Timing[]) => median(times.map((t) => t.work));
  console.log(`Settings dialog, ${OPENINGS} openings and ${keystroke.length} keystrokes (medians, ms):`);
  console.log('                         work (render+layout)   to end of next frame   frame × bare frame');
  const line = (label: string, times: Timing[]) =>
    console.log(
      `  ${label.padEnd(22)} ${works(times).toFixed(1).padStart(20)} ${frames(times).toFixed(1).padStart(22)} ${(frames(times) / frames(bare)).toFixed(2).padStart(20)}`,
    );
  line('bare frame', bare);
  line('bare, dialog open', openBare);
  line('open (shortcut)', opening);
  line('search keystroke', keystroke);
  line('search value by script', scriptSet);
  const worst = (times: Timing[]) => Math.max(...times.map((t) => t.frame)).toFixed(1);
  console.log(`  worst keystroke to end of next frame: ${worst(keystroke)} (typed), ${worst(scriptSet)} (by script)`);
} finally {
  await e.close();
  home.dispose();
}
