/**
 * Editing a large document against a small one, in the real program: a formatting command
 * (Ctrl+B on a selected word in the middle of the text) and a find match shown in the editor
 * (a selection made and scrolled to the middle of the text, as the find dialog previews a match),
 * each timed from the key or the selection until the next frame is drawn. The goal is that the
 * 10 MiB document costs no more than the 10 KiB one.
 */
import { generateDocument } from '../render/corpus';
import { editorOnDocument } from '../editorOnDocument';
import { median } from '../median';

const RUNS = Number(process.env.EDIT_RUNS ?? 15);

interface Times {
  bold: number[];
  preview: number[];
}

async function measure(text: string): Promise<Times> {
  const { e, close } = await editorOnDocument(text, 'edit.md');
  try {
    await e.browser.setTimeout({ script: 10 * 60 * 1000 });
    // A file from outside opens read-only; the corner button makes it editable.
    await (await e.browser.$('.doc-access')).click();
    // Let the background parse run on for a while, as it does while someone reads.
    await e.browser.pause(5000);
    return await e.browser.executeAsync((runs: number, done: (times: Times) => void) => {
      const view = (window as any).__marluneTest.activeEditorView();
      const times: Times = { bold: [], preview: [] };
      const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
      const key = (init: KeyboardEventInit & { keyCode: number }) =>
        view.contentDOM.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
      /** A word near `share` of the document: its range. */
      const wordNear = (share: number) => {
        const doc = view.state.doc.toString() as string;
        const found = /\b[a-z]{4,}\b/g;
        found.lastIndex = Math.floor(doc.length * share);
        const m = found.exec(doc)!;
        return { from: m.index, to: m.index + m[0].length };
      };
      (async () => {
        for (let i = 0; i < runs; i++) {
          const word = wordNear(0.5 + i / 1000);
          view.focus();
          view.dispatch({ selection: { anchor: word.from, head: word.to }, scrollIntoView: true });
          await frame();
          await frame();
          let started = performance.now();
          key({ key: 'b', code: 'KeyB', keyCode: 66, ctrlKey: true });
          await frame();
          times.bold.push(performance.now() - started);
          key({ key: 'z', code: 'KeyZ', keyCode: 90, ctrlKey: true });
          await frame();
          const match = wordNear(0.3 + i / 100);
          started = performance.now();
          view.dispatch({ selection: { anchor: match.from, head: match.to }, scrollIntoView: true });
          await frame();
          times.preview.push(performance.now() - started);
          await frame();
        }
        done(times);
      })();
    }, RUNS);
  } finally {
    await close();
  }
}

const fmt = (n: number) => n.toFixed(1).padStart(8);
console.log(`median of ${RUNS}, ms until the next frame                Ctrl+B   match shown`);
const results = new Map<string, Times>();
for (const [label, size] of [
  ['10 KiB', 10 * 1024],
  ['10 MiB', 10 * 1024 * 1024],
] as const) {
  const times = await measure(generateDocument(size));
  results.set(label, times);
  console.log(`  ${label.padEnd(52)} ${fmt(median(times.bold))}  ${fmt(median(times.preview))}`);
}
const ratio = (pick: (t: Times) => number[]) => (median(pick(results.get('10 MiB')!)) / median(pick(results.get('10 KiB')!))).toFixed(2);
console.log(`  10 MiB ÷ 10 KiB (goal at most 1.1)                     ${ratio((t) => t.bold).padStart(8)}  ${ratio((t) => t.preview).padStart(8)}`);
