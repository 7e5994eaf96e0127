/**
 * Holding a key down on the test display as a user does, letting the display repeat it,
 * and what the editor's scroller did meanwhile. WebDriver sends one key-down for a held
 * key; xdotool presses the real X key, which the display repeats and the toolkit delivers
 * as repeated key-downs. Times are wall-clock milliseconds, read in the page and in the
 * test alike.
 */
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';

import type { Editor } from './harness';

/**
 * The display's key repeat while a key is held: a short delay, then a key-down every 5 ms,
 * faster than any editor draws a page, so that key-downs arrive faster than they can be
 * drawn on any machine.
 */
export const KEY_REPEAT = { delayMs: 100, intervalMs: 5 };

/** When the key went down and when it was let go. */
export interface KeySpan {
  startedAt: number;
  endedAt: number;
}

function run(command: string, args: string[]): string {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 20000 });
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')} failed: ${result.stderr}`);
  return result.stdout;
}

/** Sets the display's key repeat; answers the delay and interval it had before. */
function setKeyRepeat(delayMs: number, intervalMs: number): [string, string] {
  const before = run('/usr/bin/python3', [join(resolve(__dirname, 'tools'), 'key_repeat.py'), String(delayMs), String(intervalMs)]);
  const [delay, interval] = before.trim().split(/\s+/);
  return [delay, interval];
}

/**
 * Holds the X key `key` down for `ms` milliseconds with the display repeating it at
 * `KEY_REPEAT`; the display's own repeat is set back afterwards.
 */
export async function holdKey(key: string, ms: number): Promise<KeySpan> {
  const [delay, interval] = setKeyRepeat(KEY_REPEAT.delayMs, KEY_REPEAT.intervalMs);
  const startedAt = Date.now();
  let endedAt = startedAt;
  try {
    run('xdotool', ['keydown', key]);
    await new Promise((held) => setTimeout(held, ms));
  } finally {
    try {
      run('xdotool', ['keyup', key]);
      endedAt = Date.now();
    } finally {
      setKeyRepeat(Number(delay), Number(interval));
    }
  }
  return { startedAt, endedAt };
}

/** What the page saw: when each scroll of the active editor and the key release came. */
export interface ScrollRecord {
  scrolls: { at: number; top: number }[];
  keyupAt: number | null;
  /** Key-downs the page received, repeats included. */
  keydowns: number;
  clientHeight: number;
}

/** Starts recording the active editor's scrolls and the next key release. */
export async function recordScrolling(e: Editor): Promise<void> {
  await e.browser.execute(() => {
    const scroller = document.querySelector<HTMLElement>('.editor-panel:not([hidden]) .cm-scroller')!;
    const record = { scrolls: [] as { at: number; top: number }[], keyupAt: null as number | null, keydowns: 0, clientHeight: scroller.clientHeight };
    (window as unknown as { __scrollRecord: typeof record }).__scrollRecord = record;
    scroller.addEventListener('scroll', () => record.scrolls.push({ at: Date.now(), top: scroller.scrollTop }));
    document.addEventListener('keydown', () => record.keydowns++, { capture: true });
    document.addEventListener('keyup', () => (record.keyupAt ??= Date.now()), { capture: true, once: true });
  });
}

/**
 * Waits until the page has seen the key release and the scroller then held still over
 * two animation frames; answers the record.
 */
export async function settledScrolling(e: Editor, timeout: number): Promise<ScrollRecord> {
  await e.browser.waitUntil(
    () =>
      e.browser.executeAsync((done: (settled: boolean) => void) => {
        const record = (window as unknown as { __scrollRecord: ScrollRecord }).__scrollRecord;
        const scroller = document.querySelector<HTMLElement>('.editor-panel:not([hidden]) .cm-scroller')!;
        if (record.keyupAt === null) return done(false);
        const top = scroller.scrollTop;
        const count = record.scrolls.length;
        requestAnimationFrame(() =>
          requestAnimationFrame(() => done(scroller.scrollTop === top && record.scrolls.length === count)),
        );
      }),
    { timeout, interval: 50, timeoutMsg: 'the editor went on scrolling' },
  );
  return e.browser.execute(() => (window as unknown as { __scrollRecord: ScrollRecord }).__scrollRecord);
}
