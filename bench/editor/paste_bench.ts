/**
 * Pasting a large web page as Markdown, in the real program: another program holds about
 * 1 MB of HTML (and its plain text) on the clipboard, Ctrl+V goes to a new document, and
 * the page times the paste event until the editor holds the Markdown, and the longest gap
 * between two animation frames from the key press until one second after the insertion
 * (before and after the insertion apart). Beside it, in the same editor: the same Markdown
 * inserted by the editor alone in one transaction, so the editor's own share shows.
 */
import rehypeStringify from 'rehype-stringify';
import remarkGfm from 'remark-gfm';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';

import { holdClipboard } from '../../e2e/desktop';
import { type Editor, startEditor } from '../../e2e/harness';
import { generateDocument } from '../render/corpus';
import { median } from '../median';

const RUNS = Number(process.env.PASTE_RUNS ?? 3);
const HTML_BYTES = Number(process.env.PASTE_HTML_BYTES ?? 1024 * 1024);
/** How long frames are watched after the insertion. */
const SETTLE_MS = 1000;

/** One paste, in milliseconds. */
interface PasteTimes {
  /** From the key press to the paste event. */
  keyToPaste: number;
  /** From the paste event to the Markdown in the editor. */
  pasteToInserted: number;
  /** Longest gap between two frames from the key press until the insertion. */
  gapBefore: number;
  /** Longest gap between two frames in the second after the insertion. */
  gapAfter: number;
  inserted: number;
}

/** A web page of about `bytes` bytes: the generated corpus rendered by a bare unified chain. */
function webPage(bytes: number): string {
  const chain = unified().use(remarkParse).use(remarkGfm).use(remarkRehype).use(rehypeStringify);
  const render = (size: number) => `<meta charset="utf-8"><html><body>${String(chain.processSync(generateDocument(size)))}</body></html>`;
  const probe = render(64 * 1024);
  return render(Math.round((64 * 1024 * bytes) / Buffer.byteLength(probe)));
}

/** Installs the watch for the next paste: frame gaps, the paste event, the editor's text. */
function armWatch(e: Editor): Promise<unknown> {
  return e.browser.execute((settle: number) => {
    const view = () => (window as any).__marluneTest.activeEditorView();
    const run: any = { done: false };
    (window as any).__pasteRun = run;
    let keyAt = 0;
    let pasteAt = 0;
    let insertedAt = 0;
    // Counted from now, so a paste before the first frame still shows its gap.
    let lastFrame = performance.now();
    let gapBefore = 0;
    let gapAfter = 0;
    const onKey = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() === 'v' && event.ctrlKey && !keyAt) keyAt = performance.now();
    };
    const onPaste = () => {
      if (!pasteAt) pasteAt = performance.now();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('paste', onPaste, true);
    const frame = () => {
      const now = performance.now();
      const gap = keyAt ? now - Math.max(lastFrame, keyAt) : 0;
      lastFrame = now;
      if (!insertedAt && view().state.doc.length > 0) {
        // The frame that shows the text counts to the wait before it.
        insertedAt = now;
        gapBefore = Math.max(gapBefore, gap);
      } else if (insertedAt) gapAfter = Math.max(gapAfter, gap);
      else gapBefore = Math.max(gapBefore, gap);
      if (insertedAt && now - insertedAt >= settle) {
        window.removeEventListener('keydown', onKey, true);
        window.removeEventListener('paste', onPaste, true);
        Object.assign(run, {
          done: true,
          keyToPaste: pasteAt - keyAt,
          pasteToInserted: insertedAt - pasteAt,
          gapBefore,
          gapAfter,
          inserted: view().state.doc.length,
        });
        return;
      }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    return true;
  }, SETTLE_MS);
}

/** Ctrl+V into a new document with the page on the clipboard. */
async function timePaste(e: Editor): Promise<PasteTimes> {
  await e.browser.keys(['Control', 'n']);
  await e.browser.waitUntil(() => e.browser.execute(() => (window as any).__marluneTest.activeEditorView()?.state.doc.length === 0), {
    timeout: 20000,
  });
  await e.browser.execute(() => (window as any).__marluneTest.activeEditorView().focus());
  await e.browser.pause(500);
  await armWatch(e);
  await e.browser.keys(['Control', 'v']);
  await e.browser.waitUntil(() => e.browser.execute(() => (window as any).__pasteRun.done), { timeout: 120000, interval: 200 });
  return e.browser.execute(() => (window as any).__pasteRun);
}

/** The editor alone: the pasted Markdown put into a new document in one transaction, with its frame gaps. */
async function timeEditorAlone(e: Editor, markdown: string): Promise<{ inserted: number; gap: number }> {
  await e.browser.keys(['Control', 'n']);
  await e.browser.waitUntil(() => e.browser.execute(() => (window as any).__marluneTest.activeEditorView()?.state.doc.length === 0), {
    timeout: 20000,
  });
  return e.browser.executeAsync(
    (text: string, settle: number, done: (r: { inserted: number; gap: number }) => void) => {
      const view = (window as any).__marluneTest.activeEditorView();
      const started = performance.now();
      view.dispatch(view.state.replaceSelection(text));
      const inserted = performance.now() - started;
      let last = started;
      let gap = 0;
      const frame = () => {
        const now = performance.now();
        gap = Math.max(gap, now - last);
        last = now;
        if (now - started < settle) requestAnimationFrame(frame);
        else done({ inserted, gap });
      };
      requestAnimationFrame(frame);
    },
    markdown,
    SETTLE_MS,
  );
}

const fmt = (n: number) => n.toFixed(1).padStart(8);

const html = webPage(HTML_BYTES);
const plain = html.replace(/<[^>]*>/g, ' ');
const clipboard = await holdClipboard({ 'text/html': html, 'text/plain;charset=utf-8': plain });
const e = await startEditor({ env: { LANGUAGE: 'en_GB' } });
try {
  await e.browser.setTimeout({ script: 10 * 60 * 1000 });
  const runs: PasteTimes[] = [];
  for (let i = 0; i < RUNS; i++) runs.push(await timePaste(e));
  const markdown = await e.browser.execute(() => (window as any).__marluneTest.activeEditorView().state.doc.toString() as string);
  const alone = [];
  for (let i = 0; i < RUNS; i++) alone.push(await timeEditorAlone(e, markdown));

  console.log(`paste of ${(Buffer.byteLength(html) / 1024).toFixed(0)} KiB of HTML (${(markdown.length / 1024).toFixed(0)} K characters of Markdown), median of ${RUNS}:`);
  console.log('                          key→paste  paste→Markdown  longest frame gap before  after (1 s)');
  const m = (pick: (r: PasteTimes) => number) => fmt(median(runs.map(pick)));
  console.log(
    `  Ctrl+V                 ${m((r) => r.keyToPaste)}    ${m((r) => r.pasteToInserted)}              ${m((r) => r.gapBefore)}    ${m((r) => r.gapAfter)}`,
  );
  console.log(
    `  baseline: editor alone            ${fmt(median(alone.map((a) => a.inserted)))}                               ${fmt(median(alone.map((a) => a.gap)))}`,
  );
  console.log(`  every run: ${runs.map((r) => `${r.pasteToInserted.toFixed(0)}/${r.gapBefore.toFixed(0)}/${r.gapAfter.toFixed(0)}`).join('  ')} ms (to Markdown / gap before / after)`);
} finally {
  await e.close();
  clipboard.stop();
}
