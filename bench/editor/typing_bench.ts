/**
 * Typing in large documents, in the real program: for each keystroke, the time from the
 * input event to the end of the work it triggers (the editor's transaction, the text
 * reported to the document store, the shell's re-render), measured up to the next task,
 * and the time to the next painted frame (layout of the edited line included). A 10 MB
 * document and a paragraph of 5 MB on a single line against a small document in the same
 * run; KEYS keystrokes in a fresh editor for each document and mode.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { type Editor, startEditor, TestHome } from '../../e2e/harness';
import { generateDocument, generateLongLine } from '../render/corpus';
import { type KeyTimes, typeAndTime } from '../keystrokeTimes';
import { median } from '../median';

const KEYS = Number(process.env.TYPING_KEYS ?? 40);
const LONG_LINE_BYTES = Number(process.env.TYPING_LINE_BYTES ?? 5 * 1024 * 1024);

/** Where the caret goes before typing: the content's first line, or the middle of one long line. */
type Placement = 'start' | 'middle of the line';

/** Keystroke times in a fresh editor on `text`, in `mode`. */
async function measure(text: string, mode: 'source' | 'preview', placement: Placement): Promise<KeyTimes> {
  const home = new TestHome();
  const dir = join(home.root, 'docs');
  mkdirSync(dir);
  const path = join(dir, 'typing.md');
  writeFileSync(path, text);
  const e = await startEditor({ home, args: [path] });
  try {
    await e.browser.setTimeout({ script: 30 * 60 * 1000 });
    await e.browser.waitUntil(
      () => e.browser.execute(() => (document.querySelector('.cm-content')?.textContent ?? '').length > 100),
      { timeout: 300000 },
    );
    // A file from outside opens read-only in preview; the corner button makes it editable.
    await (await e.browser.$('.doc-access')).click();
    if (placement === 'start') {
      await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
      // In preview the click may land in a preview block's source; Escape leaves it for the text.
      const inText = () => e.browser.execute(() => document.activeElement?.classList.contains('cm-content') ?? false);
      if (!(await inText())) await e.browser.keys(['Escape']);
      if (!(await inText())) throw new Error('the typing target is not the editor text');
    } else {
      await clickInTheMiddleOfTheLine(e);
    }
    if (mode === 'source') await e.browser.keys(['Control', '/']);
    await e.browser.pause(3000);
    return await typeAndTime(e, KEYS);
  } finally {
    await e.close();
    home.dispose();
  }
}

/** Scrolls to the middle of a document of one long line and clicks the middle of the view. */
async function clickInTheMiddleOfTheLine(e: Editor): Promise<void> {
  const box = await e.browser.execute(() => {
    const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller')!;
    scroller.scrollTop = scroller.scrollHeight / 2;
    const { left, top, width, height } = scroller.getBoundingClientRect();
    return { x: Math.round(left + width / 2), y: Math.round(top + height / 2) };
  });
  await e.browser.pause(1000);
  await e.browser.action('pointer').move(box).down().up().perform();
  await e.browser.waitUntil(
    () => e.browser.execute(() => !!getSelection()?.anchorNode?.parentElement?.closest('.cm-line')),
    { timeout: 60000, timeoutMsg: 'the click did not place the caret in the long line' },
  );
}

const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * 0.95))];
const fmt = (n: number) => n.toFixed(1).padStart(7);

const SMALL = 10 * 1024;
// TYPING_DOCUMENTS picks some of them (small, large, line); the small one is always the baseline.
const picked = (process.env.TYPING_DOCUMENTS ?? 'small,large,line').split(',');
const documents: [string, string, Placement][] = [
  ['10 KiB', generateDocument(SMALL), 'start'] as [string, string, Placement],
  ...(picked.includes('large') ? [['10 MiB', generateDocument(10 * 1024 * 1024), 'start'] as [string, string, Placement]] : []),
  ...(picked.includes('line')
    ? [[`${(LONG_LINE_BYTES / 1024 / 1024).toFixed(1)} MiB line`, generateLongLine(LONG_LINE_BYTES), 'middle of the line'] as [string, string, Placement]]
    : []),
];

console.log(`typing, input to the end of its task and to the next frame (ms over ${KEYS} keys):`);
console.log('                            task median/p95   frame median/p95   ratio of medians to 10 KiB (task, frame)');
const taskMedians = new Map<string, number>();
for (const mode of ['source', 'preview'] as const) {
  let baseline: KeyTimes | undefined;
  for (const [label, text, placement] of documents) {
    const times = await measure(text, mode, placement);
    baseline ??= times;
    taskMedians.set(`${label} ${mode}`, median(times.task));
    const ratio = (key: keyof KeyTimes) => (median(times[key]) / median(baseline![key])).toFixed(2);
    console.log(
      `  ${`${label}, ${mode}`.padEnd(24)} ${fmt(median(times.task))} ${fmt(p95(times.task))}   ` +
        `${fmt(median(times.frame))} ${fmt(p95(times.frame))}   ${ratio('task')}, ${ratio('frame')}`,
    );
  }
}
const previewOverSource = documents.map(([label]) => `${label} ${(taskMedians.get(`${label} preview`)! / taskMedians.get(`${label} source`)!).toFixed(2)}`);
console.log(`preview ÷ source, ratio of task medians: ${previewOverSource.join(', ')}`);
