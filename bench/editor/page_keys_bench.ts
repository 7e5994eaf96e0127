/**
 * Page Down held in a large document, in the real program, with real X keys repeating
 * faster than pages can be drawn: how long the view goes on scrolling after the key is let
 * go, and how many pages it moved in all (the ones drawn after the release included). A 1 MB document against a small
 * one in the same run; HOLDS holds of HOLD_MS from the top, in a fresh editor per document.
 */
import { holdKey, recordScrolling, settledScrolling } from '../../e2e/heldKeys';
import { editorOnDocument } from '../editorOnDocument';
import { generateDocument } from '../render/corpus';
import { median } from '../median';

const HOLDS = Number(process.env.PAGE_HOLDS ?? 5);
const HOLD_MS = Number(process.env.PAGE_HOLD_MS ?? 2000);

interface Hold {
  /** Milliseconds from the release to the last scroll. */
  lag: number;
  /** Pages moved, from the top to where the view came to rest. */
  pages: number;
}

async function measure(bytes: number): Promise<Hold[]> {
  const { e, close } = await editorOnDocument(generateDocument(bytes), 'pages.md');
  try {
    // A file from outside opens read-only in preview; the corner button makes it editable.
    await (await e.browser.$('.doc-access')).click();
    await (await e.browser.$('.editor-panel:not([hidden]) .cm-content')).click();
    await e.browser.pause(3000);
    const holds: Hold[] = [];
    for (let i = 0; i < HOLDS; i++) {
      await e.browser.keys(['Control', 'Home']);
      await e.browser.pause(500);
      await recordScrolling(e);
      const keys = await holdKey('Page_Down', HOLD_MS);
      const record = await settledScrolling(e, 300000);
      const last = record.scrolls.at(-1);
      holds.push({
        lag: last ? Math.max(0, last.at - keys.endedAt) : 0,
        pages: (last?.top ?? 0) / record.clientHeight,
      });
    }
    return holds;
  } finally {
    await close();
  }
}

const fmt = (n: number) => n.toFixed(1).padStart(8);
const small = await measure(100 * 1024);
const large = await measure(1024 * 1024);
const row = (label: string, holds: Hold[]) => {
  const lag = median(holds.map((h) => h.lag));
  const pages = median(holds.map((h) => h.pages));
  const baseLag = median(small.map((h) => h.lag));
  const basePages = median(small.map((h) => h.pages));
  console.log(
    `  ${label.padEnd(9)} ${fmt(lag)} ${fmt(pages)}   ${(lag / Math.max(1, baseLag)).toFixed(2).padStart(6)} ` +
      `${(pages / basePages).toFixed(2).padStart(6)}   ${(lag / HOLD_MS).toFixed(2)}`,
  );
};
console.log(`Page Down held ${HOLD_MS} ms from the top, medians of ${HOLDS} holds:`);
console.log('            lag after    pages   ratio to 100 KiB (lag, pages)   lag / hold');
console.log('            release ms');
row('100 KiB', small);
row('1 MiB', large);
