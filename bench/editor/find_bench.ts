/**
 * Find and replace in large documents. In the real program, for a 10 MB document against a
 * 10 KB one: the time to the first page of matches drawn, from typing the query (the dialog's
 * 120 ms pause included) and from the start of the search after that pause, and to the count of all matches, the longest stretch the page was
 * blocked meanwhile, and Replace all of about 100,000 matches until the first frame drawn after
 * the editor holds the new text, run after run (one undo step brings the old text back each time). Beside it, the matching itself in Node
 * against a bare regular-expression scan and `String.replace` of the same text.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { type Editor, startEditor, TestHome } from '../../e2e/harness';
import { packMatches, replaceAllMatches } from '../../ui/editor/findReplace/documentSearch';
import { installBlockWatch } from '../blockWatch';
import { generateDocument } from '../render/corpus';
import { median } from '../median';

const RUNS = Number(process.env.FIND_RUNS ?? 5);
/** About 100,000 matches in the 10 MB corpus. */
const QUERY = 'lorem|ipsum|amet|tempor';

/** One search in the page, in milliseconds. */
interface SearchTimes {
  /** From typing the query (the dialog's pause included). */
  firstPage: number;
  /** From the start of the search, after the pause. */
  firstPageFromStart: number;
  allCounted: number;
  longestBlock: number;
  matches: number;
}

/** Replace all in the page, run after run. */
interface ReplaceTimes {
  replaced: number[];
  longestBlock: number[];
  /** Whether one undo brought the old text back every time. */
  undoRestores: boolean;
  /** Baseline: the editor alone taking the same new text in one transaction, then undoing it. */
  editorAlone: number;
}

/** Types the query into the open dialog and times the answer, watching the page's longest block. */
function timeSearch(e: Editor, query: string): Promise<SearchTimes> {
  return e.browser.executeAsync((q: string, done: (times: SearchTimes) => void) => {
    const field = document.querySelector('.document-search__query') as HTMLInputElement;
    const watch = (window as any).__blockWatch;
    watch.start();
    const started = performance.now();
    let firstPage = 0;
    field.value = q;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    const poll = () => {
      const now = performance.now();
      if (!firstPage && document.querySelector('.document-search__item')) firstPage = now - started;
      const status = document.querySelector('.document-search__status')?.textContent ?? '';
      const counted = /^\d+/.exec(status);
      if (firstPage && counted) {
        const firstPageFromStart = firstPage - ((window as any).__workerStartedAt - started);
        done({ firstPage, firstPageFromStart, allCounted: now - started, longestBlock: watch.stop(), matches: Number(counted[0]) });
      } else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  }, query);
}

/**
 * Clicks Replace All `runs` times, timing each until the editor holds the new text, and undoes
 * it each time (the dialog searches the old text again before the next click).
 */
function timeReplaceAll(e: Editor, runs: number): Promise<ReplaceTimes> {
  return e.browser.executeAsync((runs: number, done: (times: ReplaceTimes) => void) => {
    const view = () => (window as any).__marluneTest.activeEditorView();
    const before = view().state.doc.toString();
    const button = () => [...document.querySelectorAll('.document-search button')].find((b) => b.textContent === 'Replace All') as HTMLButtonElement;
    const counted = () => /^\d+/.test(document.querySelector('.document-search__status')?.textContent ?? '') && !button().disabled;
    const watch = (window as any).__blockWatch;
    const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
    const times: ReplaceTimes = { replaced: [], longestBlock: [], undoRestores: true, editorAlone: 0 };
    (async () => {
      for (let i = 0; i < runs; i++) {
        while (!counted()) await frame();
        watch.start();
        const started = performance.now();
        button().click();
        while (view().state.doc.length === before.length) await frame();
        // The editor takes the text within the click; what follows it (the live preview's
        // viewport, the shell drawing the new text) runs before the next frame.
        await frame();
        times.replaced.push(performance.now() - started);
        times.longestBlock.push(watch.stop());
        // Undo through the editor's own key binding.
        view().contentDOM.dispatchEvent(new KeyboardEvent('keydown', { key: 'z', code: 'KeyZ', keyCode: 90, ctrlKey: true, bubbles: true }));
        await frame();
        times.undoRestores &&= view().state.doc.toString() === before;
      }
      (document.querySelector('.document-search__close') as HTMLButtonElement).click();
      const after = before.replace(/lorem|ipsum|amet|tempor/gi, 'x');
      const alone = performance.now();
      view().dispatch({ changes: { from: 0, to: view().state.doc.length, insert: after } });
      times.editorAlone = performance.now() - alone;
      done(times);
    })();
  }, runs);
}

/**
 * Notes when the page last started a worker (`__workerStartedAt`): the dialog starts one per
 * search, once its pause is over.
 */
function noteWorkerStarts(e: Editor): Promise<unknown> {
  return e.browser.execute(() => {
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
      constructor(...args: ConstructorParameters<typeof Worker>) {
        (window as any).__workerStartedAt = performance.now();
        super(...args);
      }
    };
    return true;
  });
}

async function openDialog(e: Editor): Promise<void> {
  await e.browser.execute(() => {
    (window as any).__marluneTest.activeEditorView().focus();
  });
  await e.browser.keys(['Control', 'h']);
  await e.browser.waitUntil(() => e.browser.execute(() => !!document.querySelector('.document-search__replacement')), {
    timeout: 20000,
  });
  await e.browser.execute(() => {
    const regex = document.querySelector('.document-search input[name="regex"]') as HTMLInputElement;
    if (!regex.checked) regex.click();
    const field = document.querySelector('.document-search__replacement') as HTMLInputElement;
    field.value = 'x';
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

async function measure(text: string): Promise<{ searches: SearchTimes[]; replace: ReplaceTimes }> {
  const home = new TestHome();
  const dir = join(home.root, 'docs');
  mkdirSync(dir);
  const path = join(dir, 'find.md');
  writeFileSync(path, text);
  const e = await startEditor({ home, args: [path], env: { LANGUAGE: 'en_GB' } });
  try {
    await e.browser.setTimeout({ script: 10 * 60 * 1000 });
    await e.browser.waitUntil(
      () => e.browser.execute(() => (document.querySelector('.cm-content')?.textContent ?? '').length > 100),
      { timeout: 300000 },
    );
    // A file from outside opens read-only; the corner button makes it editable.
    await (await e.browser.$('.doc-access')).click();
    await e.browser.pause(2000);
    await installBlockWatch(e);
    await noteWorkerStarts(e);
    await openDialog(e);
    const searches: SearchTimes[] = [];
    for (let i = 0; i < RUNS; i++) {
      // A different query each time (the pattern then the word), so every run is a new search.
      searches.push(await timeSearch(e, i % 2 ? QUERY : `(?:${QUERY})`));
    }
    const replace = await timeReplaceAll(e, RUNS);
    return { searches, replace };
  } finally {
    await e.close();
    home.dispose();
  }
}

const fmt = (n: number) => n.toFixed(1).padStart(8);

function timeInNode(label: string, run: () => unknown): number {
  const times: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const started = performance.now();
    run();
    times.push(performance.now() - started);
  }
  const m = median(times);
  console.log(`  ${label.padEnd(44)} ${fmt(m)} ms`);
  return m;
}

const large = generateDocument(10 * 1024 * 1024);
const small = generateDocument(10 * 1024);
const options = { matchCase: false, regex: true };

console.log(`matching in Node, 10 MiB, query /${QUERY}/gi (median of ${RUNS}):`);
const scan = timeInNode('baseline: bare exec loop over the whole text', () => {
  const pattern = new RegExp(QUERY, 'gi');
  let n = 0;
  while (pattern.exec(large)) n++;
  return n;
});
const packed = timeInNode('packMatches (line by line, with line numbers)', () => packMatches({ text: large, query: QUERY, ...options }));
const replaceBase = timeInNode('baseline: String.replace with a literal string', () => large.replace(new RegExp(QUERY, 'gi'), 'x'));
const replaced = timeInNode('replaceAllMatches', () => replaceAllMatches(large, QUERY, 'x', options));
console.log(`  ratios: search ${(packed / scan).toFixed(2)}× the bare scan, replace all ${(replaced / replaceBase).toFixed(2)}× String.replace`);

console.log(`\nin the program (median of ${RUNS} searches and of ${RUNS} Replace alls; the dialog waits 120 ms after typing):`);
console.log('                         first page from');
console.log('              matches  typing  search start  all counted  longest block   replace all  its longest block  undo restores  editor alone');
const results = new Map<string, number>();
for (const [label, text] of [
  ['10 KiB', small],
  ['10 MiB', large],
] as const) {
  const { searches, replace } = await measure(text);
  const first = median(searches.map((s) => s.firstPage));
  results.set(label, first);
  console.log(
    `  ${label.padEnd(8)} ${String(searches[0].matches).padStart(9)} ${fmt(first)} ${fmt(median(searches.map((s) => s.firstPageFromStart)))}` +
      `     ${fmt(median(searches.map((s) => s.allCounted)))}    ` +
      `${fmt(Math.max(...searches.map((s) => s.longestBlock)))}    ${fmt(median(replace.replaced))}      ${fmt(median(replace.longestBlock))}       ${replace.undoRestores}` +
      `        ${fmt(replace.editorAlone)}`,
  );
}
console.log(`first page, 10 MiB ÷ 10 KiB: ${(results.get('10 MiB')! / results.get('10 KiB')!).toFixed(2)}`);
