/**
 * Quick open and the workspace search over 5,000 notes (about 100 MB) in the real program,
 * beside ripgrep on the same files in the same run:
 * - quick open: from the shortcut to the first ranked rows painted, with the candidate
 *   cache cold; then each keystroke to its rows painted;
 * - the search engine (the host's `search_workspace`, called from the page): time to the
 *   first page of hits and to the whole answer, for an expression and for plain text,
 *   against `rg -n --column -i` with the same pattern (the search ignores case);
 * - the dialog: from the query's input event to the first page painted, less the pause
 *   the dialog waits for typing to stop, and the longest gap between frames while it runs.
 * - a baseline for the page's figures, measured in the same page: a bare loop that
 *   lower-cases 5,000 paths and tests each for the query (what ranking must at least do),
 *   the gap between frames of the idle page, and its longest gap over a second.
 * Medians of RUNS runs each.
 */
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { startEditor } from '../../e2e/harness';
import { median } from '../median';
import { generateWorkspace, notePaths } from './workspace';

const RUNS = Number(process.env.SEARCH_RUNS ?? 5);
const SEARCH_DELAY_MS = 280;
const root = process.env.SEARCH_BENCH_DIR ?? join(tmpdir(), 'marlune-search-bench');

interface Query {
  label: string;
  query: string;
  regex: boolean;
  rgArgs: string[];
}
const QUERIES: Query[] = [
  { label: 'expression marl(une|ine)\\w*', query: 'marl(une|ine)\\w*', regex: true, rgArgs: ['-i', 'marl(une|ine)\\w*'] },
  { label: 'plain text "marlune"', query: 'marlune', regex: false, rgArgs: ['-i', '-F', 'marlune'] },
];

console.log(`generating the workspace in ${root} …`);
const folder = generateWorkspace(root);

/** ripgrep's time for a query, its output counted by wc so that it is really written. */
function ripgrep(args: string[]): { ms: number; lines: number } {
  const quoted = args.map((a) => `'${a.replace(/'/g, `'\\''`)}'`).join(' ');
  const started = performance.now();
  const out = spawnSync('sh', ['-c', `rg -n --column ${quoted} '${folder}' | wc -l`], { encoding: 'utf8' });
  const ms = performance.now() - started;
  return { ms, lines: Number(out.stdout.trim()) };
}

// A note is open, as while working in a workspace.
const editor = await startEditor({ env: { LANGUAGE: 'en_GB' }, args: [join(folder, notePaths()[0])] });
const run = <T>(script: string, ...args: unknown[]) => editor.browser.executeAsync(script as never, ...(args as [])) as Promise<T>;

try {
  await editor.browser.setTimeout({ script: 300000 });
  // Page-side helpers: a frame recorder and a shortcut press the shell's dispatcher sees.
  await editor.browser.execute(() => {
    const w = window as any;
    w.__bench = {
      press(key: string, shift = false) {
        window.dispatchEvent(new KeyboardEvent('keydown', { key, code: `Key${key.toUpperCase()}`, ctrlKey: true, shiftKey: shift, bubbles: true }));
      },
      // Resolves on the first frame at which `done()` holds, with the time and the longest frame gap.
      untilFrame(done: () => boolean, since: number) {
        return new Promise((resolve) => {
          let last = performance.now();
          let gap = 0;
          const tick = () => {
            const now = performance.now();
            gap = Math.max(gap, now - last);
            last = now;
            if (done()) resolve({ at: now - since, gap });
            else requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        });
      },
      // The box's whole value set by script: WebKit repaints the whole window for it when the box has the focus.
      type(selector: string, value: string) {
        const input = document.querySelector(selector) as HTMLInputElement;
        input.value = value;
        input.dispatchEvent(new InputEvent('input', { bubbles: true }));
      },
      // A typed key: the editing command a key press runs, in the box with the focus.
      key(selector: string, char: string) {
        if (document.activeElement !== document.querySelector(selector)) throw new Error(`${selector} does not have the focus`);
        document.execCommand('insertText', false, char);
      },
    };
  });
  await editor.browser.execute((f: string) => {
    const store = (window as any).__marluneTest.settingsStore;
    store.write('pindrel.workspaceFolders', JSON.stringify([f]));
    return store.waitForSaves().then(() => true);
  }, folder);

  // ---- the page's own pace, as a baseline ----
  const baseline = await run<{ loop: number[]; frame: number[] }>(
    `const done = arguments[arguments.length - 1];
     (async () => {
       const paths = Array.from({ length: 5000 }, (_, i) => '/tmp/bench/area-' + (i % 10) + '/topic-' + (i % 7) + '/note-' + i + '.md');
       const loop = [], frame = [];
       for (let r = 0; r < 5; r++) {
         const t = performance.now();
         let n = 0;
         for (const p of paths) if (p.toLowerCase().includes('note-4' + r)) n++;
         loop.push(performance.now() - t + n * 0);
         const f = performance.now();
         await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
         frame.push((performance.now() - f) / 2);
       }
       done({ loop, frame });
     })();`,
  );
  console.log('the page itself (baseline for the page figures below, median of 5):');
  console.log(`  lower-case and test 5,000 paths         ${median(baseline.loop).toFixed(1).padStart(7)} ms`);
  console.log(`  one frame of the idle page              ${median(baseline.frame).toFixed(1).padStart(7)} ms`);

  // ---- quick open ----
  const firstRows: number[] = [];
  const keystrokes: number[] = [];
  const scriptSet: number[] = [];
  // Each opening is typed twice over, by key and by script, alternating which goes first.
  for (let i = 0; i < 2 * RUNS; i++) {
    const byKey = i % 2 === 0;
    const sample = await run<{ first: number; keys: number[] }>(
      `const done = arguments[arguments.length - 1];
       const b = window.__bench;
       (async () => {
         // Another recent list makes another cache key: the candidates are built anew.
         window.__marluneTest.settingsStore.write('pindrel.recent', JSON.stringify(['/bench/${i}.md']));
         const t0 = performance.now();
         b.press('p');
         const first = await b.untilFrame(() => document.querySelectorAll('.quick-open__row').length > 0, t0);
         const keys = [];
         for (const q of ['n', 'no', 'not', 'note', 'note-', 'note-4', 'note-42', 'note-421']) {
           const t = performance.now();
           if (${byKey}) b.key('.quick-open .search-dialog__input', q.slice(-1));
           else b.type('.quick-open .search-dialog__input', q);
           const painted = await b.untilFrame(() => true, t);
           keys.push(painted.at);
         }
         const rows = document.querySelectorAll('.quick-open__row').length;
         document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
         window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
         done({ first: first.at, keys, rows });
       })();`,
    );
    firstRows.push(sample.first);
    (byKey ? keystrokes : scriptSet).push(...sample.keys);
  }
  console.log(`quick open over 5,000 notes (median of ${2 * RUNS} openings, cold candidate cache):`);
  console.log(`  shortcut → first ranked rows painted   ${median(firstRows).toFixed(1).padStart(7)} ms   (goal ≤ 200)`);
  console.log(
    `  keystroke → rows painted               ${median(keystrokes).toFixed(1).padStart(7)} ms median, ${Math.max(...keystrokes).toFixed(1)} ms worst   (goal ≤ 16)`,
  );
  console.log(
    `  value set by script → rows painted     ${median(scriptSet).toFixed(1).padStart(7)} ms median, ${Math.max(...scriptSet).toFixed(1)} ms worst`,
  );

  // ---- the engine against ripgrep ----
  ripgrep(QUERIES[0].rgArgs); // the page cache holds the notes for both from here on
  for (const q of QUERIES) {
    const engineFirst: number[] = [];
    const engineTotal: number[] = [];
    const rgTimes: number[] = [];
    let hits = 0;
    let rgLines = 0;
    for (let i = 0; i < RUNS; i++) {
      const sample = await run<{ first: number; total: number; hits: number }>(
        `const done = arguments[arguments.length - 1];
         const [folder, query, regex] = arguments;
         let count = 0, first = -1;
         const t0 = performance.now();
         const channel = { __marluneChannel: true, onmessage: (m) => {
           count += m.hits.length;
           if (first < 0 && count >= 100) first = performance.now() - t0;
         } };
         window.__marlune.invoke('search_workspace', { folders: [folder], recent: [], query, filenameOnly: false, useRegex: regex, onHits: channel })
           .then(() => done({ first: first < 0 ? performance.now() - t0 : first, total: performance.now() - t0, hits: count }),
                 (e) => done({ first: -1, total: -1, hits: String(e) }));`,
        folder,
        q.query,
        q.regex,
      );
      if (sample.total < 0) throw new Error(`search failed: ${sample.hits}`);
      engineFirst.push(sample.first);
      engineTotal.push(sample.total);
      hits = sample.hits;
      const rg = ripgrep(q.rgArgs);
      rgTimes.push(rg.ms);
      rgLines = rg.lines;
    }
    const total = median(engineTotal);
    const rg = median(rgTimes);
    console.log(`workspace search, ${q.label} (${hits} hits; ripgrep ${rgLines} lines), median of ${RUNS}:`);
    console.log(`  first page of hits                     ${median(engineFirst).toFixed(1).padStart(7)} ms   (goal ≤ 300)`);
    console.log(`  whole search                           ${total.toFixed(1).padStart(7)} ms`);
    console.log(`  ripgrep (rg -n --column ${q.rgArgs.join(' ')})  ${rg.toFixed(1).padStart(7)} ms`);
    console.log(`  ratio to ripgrep                       ${(total / rg).toFixed(2).padStart(7)} ×   (goal ≤ 3)`);
  }

  // ---- the dialog ----
  const dialogFirst: number[] = [];
  const dialogDone: number[] = [];
  const gaps: number[] = [];
  const idleGaps: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    // The same page with nothing to do, watched as long as a search runs: the floor the
    // machine's own load puts under the longest gap.
    idleGaps.push(
      await run<number>(
        `const done = arguments[arguments.length - 1];
         const b = window.__bench;
         const t0 = performance.now();
         b.untilFrame(() => performance.now() - t0 >= 1000, t0).then((r) => done(r.gap));`,
      ),
    );
    const sample = await run<{ first: number; done: number; gap: number }>(
      `const done = arguments[arguments.length - 1];
       const query = arguments[0];
       const b = window.__bench;
       (async () => {
         b.press('f', true);
         await b.untilFrame(() => !!document.querySelector('.global-search'), performance.now());
         document.querySelectorAll('.global-search__options input')[1].click();
         await b.untilFrame(() => true, performance.now());
         const t0 = performance.now();
         b.type('.global-search .search-dialog__input', query);
         const first = await b.untilFrame(() => document.querySelectorAll('.global-search__hit').length >= 100, t0);
         const finished = await b.untilFrame(() => !document.querySelector('.search-dialog__spinner'), t0);
         window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
         done({ first: first.at, done: finished.at, gap: Math.max(first.gap, finished.gap) });
       })();`,
      QUERIES[0].query,
    );
    dialogFirst.push(sample.first - SEARCH_DELAY_MS);
    dialogDone.push(sample.done - SEARCH_DELAY_MS);
    gaps.push(sample.gap);
  }
  console.log(`the search dialog, ${QUERIES[0].label}, median of ${RUNS} (after its ${SEARCH_DELAY_MS} ms typing pause):`);
  console.log(`  first page of hits painted             ${median(dialogFirst).toFixed(1).padStart(7)} ms   (goal ≤ 300)`);
  console.log(`  search finished, spinner gone          ${median(dialogDone).toFixed(1).padStart(7)} ms`);
  console.log(`  longest frame gap while it runs        ${median(gaps).toFixed(1).padStart(7)} ms median, ${Math.max(...gaps).toFixed(1)} ms worst   (goal ≤ 50)`);
  console.log(`  longest frame gap of the idle page, 1 s ${median(idleGaps).toFixed(1).padStart(7)} ms median, ${Math.max(...idleGaps).toFixed(1)} ms worst   (baseline)`);
} finally {
  await editor.close();
}
