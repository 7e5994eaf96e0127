/**
 * The settings dialog in the real program: opening it with its shortcut, from the key press
 * to the end of the first frame that shows it, and one keystroke in its search box, from the
 * input to the end of the next frame. Both against a bare frame (no change at all) measured
 * in the same run, so the figures read as what the dialog adds to a frame.
 */
import { startEditor, TestHome } from '../../e2e/harness';
import { median } from '../median';

const OPENINGS = Number(process.env.SETTINGS_OPENINGS ?? 20);
const QUERIES = ['theme', 'zoom', 'font size', 'shortcut'];

const home = new TestHome();
const e = await startEditor({ home, env: { LANGUAGE: 'en_GB' } });

/** Milliseconds from a change made by `action` to the end of the next frame. */
function frameAfter(action: string, arg = ''): Promise<number> {
  return e.browser.executeAsync(
    (what: string, text: string, done: (ms: number) => void) => {
      const start = performance.now();
      if (what === 'open') {
        window.dispatchEvent(new KeyboardEvent('keydown', { key: ',', code: 'Comma', ctrlKey: true, bubbles: true, cancelable: true }));
      } else if (what === 'type') {
        const box = document.querySelector<HTMLInputElement>('.settings-dialog__search')!;
        box.value = text;
        box.dispatchEvent(new Event('input', { bubbles: true }));
      }
      // The frame after the change is painted when the task after its animation frame runs.
      requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    },
    action,
    arg,
  ) as Promise<number>;
}

const shown = () => e.browser.execute(() => !!document.querySelector('.settings-dialog .settings-row'));

try {
  await e.browser.waitUntil(() => e.browser.execute(() => !!document.querySelector('.welcome')), { timeout: 60000 });
  await e.browser.pause(2000);
  const bare: number[] = [];
  const opening: number[] = [];
  const keystroke: number[] = [];
  for (let i = 0; i < OPENINGS; i++) {
    bare.push(await frameAfter('none'));
    opening.push(await frameAfter('open'));
    if (!(await shown())) throw new Error('the settings dialog did not open');
    for (const query of QUERIES) {
      for (let n = 1; n <= query.length; n++) keystroke.push(await frameAfter('type', query.slice(0, n)));
      await frameAfter('type', '');
    }
    await e.browser.execute(() => document.querySelector<HTMLElement>('.settings-dialog__header .button')!.click());
    await e.browser.pause(150);
  }
  console.log(`Settings dialog, ${OPENINGS} openings and ${keystroke.length} keystrokes, to the end of the next frame:`);
  console.log('                         median ms   × bare frame');
  const line = (label: string, times: number[]) =>
    console.log(`  ${label.padEnd(22)} ${median(times).toFixed(1).padStart(9)} ${(median(times) / median(bare)).toFixed(2).padStart(12)}`);
  line('bare frame', bare);
  line('open (shortcut)', opening);
  line('search keystroke', keystroke);
} finally {
  await e.close();
  home.dispose();
}
