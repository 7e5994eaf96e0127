/**
 * Typing in a large document, in the real program: the time from an input event to the end
 * of the work it triggers (the editor's transaction, the text reported to the document
 * store, the shell's re-render), measured up to the next task. A 10 MB document against a
 * small one in the same run, and the live preview against plain source; KEYS keystrokes in a
 * fresh editor for each size and mode (medians and 95th percentiles).
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { type Editor, startEditor, TestHome } from '../../e2e/harness';
import { generateDocument } from '../render/corpus';
import { median } from '../median';

const KEYS = Number(process.env.TYPING_KEYS ?? 40);

/** Milliseconds from each of `count` typed characters to the end of the task it started. */
function typeAndTime(e: Editor, count: number): Promise<number[]> {
  return e.browser.executeAsync((n: number, done: (times: number[]) => void) => {
    const times: number[] = [];
    const step = () => {
      const started = performance.now();
      document.execCommand('insertText', false, 'x');
      setTimeout(() => {
        times.push(performance.now() - started);
        if (times.length < n) step();
        else done(times);
      }, 0);
    };
    step();
  }, count);
}

/** Keystroke times in a fresh editor on a generated document of `bytes`, in `mode`. */
async function measure(bytes: number, mode: 'source' | 'preview'): Promise<number[]> {
  const home = new TestHome();
  const dir = join(home.root, 'docs');
  mkdirSync(dir);
  const path = join(dir, 'typing.md');
  writeFileSync(path, generateDocument(bytes));
  const e = await startEditor({ home, args: [path] });
  try {
    await e.browser.waitUntil(
      () => e.browser.execute(() => (document.querySelector('.cm-content')?.textContent ?? '').length > 100),
      { timeout: 120000 },
    );
    // A file from outside opens read-only in preview; the corner button makes it editable.
    await (await e.browser.$('.doc-access')).click();
    await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
    // In preview the click may land in a preview block's source; Escape leaves it for the text.
    const inText = () => e.browser.execute(() => document.activeElement?.classList.contains('cm-content') ?? false);
    if (!(await inText())) await e.browser.keys(['Escape']);
    if (!(await inText())) throw new Error('the typing target is not the editor text');
    if (mode === 'source') await e.browser.keys(['Control', '/']);
    await e.browser.pause(3000);
    return await typeAndTime(e, KEYS);
  } finally {
    await e.close();
    home.dispose();
  }
}

const SMALL = 10 * 1024;
const LARGE = 10 * 1024 * 1024;
const small = { source: await measure(SMALL, 'source'), preview: await measure(SMALL, 'preview') };
const large = { source: await measure(LARGE, 'source'), preview: await measure(LARGE, 'preview') };
const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
const fmt = (n: number) => n.toFixed(1).padStart(6);
const row = (label: string, a: number[], b: number[]) =>
  console.log(
    `  ${label.padEnd(12)} ${fmt(median(a))} ${fmt(p95(a))}   ${fmt(median(b))} ${fmt(p95(b))}   ${(median(b) / median(a)).toFixed(2)}`,
  );
console.log(`typing, input to the end of its task (ms over ${KEYS} keys):`);
console.log(`               10 KiB median/p95   10 MiB median/p95   ratio of medians`);
row('source mode', small.source, large.source);
row('preview mode', small.preview, large.preview);
const ratio = (a: number[], b: number[]) => (median(b) / median(a)).toFixed(2);
console.log(`preview ÷ source, ratio of medians: 10 KiB ${ratio(small.source, small.preview)}, 10 MiB ${ratio(large.source, large.preview)}`);
