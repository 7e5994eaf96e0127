/**
 * A 10 MB document opened from outside into a running program, in preview and in source mode
 * (each in a fresh program whose default mode it is), side by side in one run:
 *  - shown: from the second launch to the first frame whose editor shows the document's text;
 *  - rendered: in preview, from that frame to the first one whose visible lines show no
 *    Markdown marker the preview hides (headings, lists, quotes, fences, tables, HTML, rules);
 *  - scroll: the longest stretch the page could run no task while the view jumps from top to
 *    bottom in JUMPS equal steps, each jump left to draw for a few frames;
 *  - memory: the PSS the document adds to the program's process tree (host, web and network
 *    processes), after the scroll, against the same program before the document was opened.
 * LARGE_BYTES sets the document's size, LARGE_RUNS the rounds (medians are reported).
 */
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';

import { BINARY, startEditor, TestHome, type Editor } from '../../e2e/harness';
import { installBlockWatch, type BlockWatch } from '../blockWatch';
import { median } from '../median';
import { generateDocument } from '../render/corpus';
import { treePss } from '../startup/processTree';

const BYTES = Number(process.env.LARGE_BYTES ?? 10 * 1024 * 1024);
const RUNS = Number(process.env.LARGE_RUNS ?? 2);
const JUMPS = 20;

type Mode = 'preview' | 'source';

interface Figures {
  shown: number;
  rendered: number;
  longestScrollTask: number;
  addedMb: number;
}

const load = () => loadavg().map((l) => l.toFixed(2)).join(' ');

function programPid(): number {
  return Number(execFileSync('pgrep', ['-n', '-f', `^${BINARY}( |$)`], { encoding: 'utf8' }).trim());
}

/** PSS of the program's tree once it has been idle for a moment. */
async function settledPss(e: Editor, pid: number): Promise<number> {
  await e.browser.pause(3000);
  return treePss(pid).total;
}

/**
 * Watches frames from now on: answers when the active editor first showed text and, when it
 * showed rendered lines (`performance.now()` of each frame, in the page), once both are seen.
 */
function watchFrames(e: Editor): Promise<void> {
  return e.browser.execute(() => {
    const hiddenMarker = /^(?:#{1,6} |[-*+] |\d+\. |> |```|~~~|\$\$|\||<[a-z]|---$)/i;
    const watch = { started: performance.now(), shown: 0, rendered: 0 };
    (window as unknown as { __largeOpen: typeof watch }).__largeOpen = watch;
    const frame = () => {
      const panel = document.querySelector('.editor-panel:not([hidden])');
      const tab = document.querySelector('.doc-tab--active')?.textContent ?? '';
      const lines = panel && tab.includes('large.md') ? Array.from(panel.querySelectorAll('.cm-line')) : [];
      const scroller = panel?.querySelector('.cm-scroller');
      if (lines.length > 20 && scroller) {
        watch.shown ||= performance.now();
        const view = scroller.getBoundingClientRect();
        const visible = lines.filter((line) => {
          const box = line.getBoundingClientRect();
          return box.bottom > view.top && box.top < view.bottom;
        });
        if (panel!.closest('.editor-host--preview') || panel!.querySelector('.editor-host--preview')) {
          if (visible.length > 0 && !visible.some((line) => hiddenMarker.test(line.textContent ?? ''))) watch.rendered = performance.now();
        }
      }
      if (!watch.rendered) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

/** Jumps from top to bottom in JUMPS steps; answers the longest stretch no task could run. */
async function scrollInJumps(e: Editor): Promise<number> {
  await installBlockWatch(e);
  return e.browser.executeAsync((jumps: number, done: (longest: number) => void) => {
    const scroller = document.querySelector('.editor-panel:not([hidden]) .cm-scroller') as HTMLElement;
    scroller.scrollTop = 0;
    const watch = (window as unknown as { __blockWatch: BlockWatch }).__blockWatch;
    watch.start();
    let jump = 0;
    // Each jump gets three frames to draw and measure before the next.
    const next = () => {
      if (jump === jumps) {
        done(watch.stop());
        return;
      }
      jump++;
      scroller.scrollTop = (jump / jumps) * (scroller.scrollHeight - scroller.clientHeight);
      requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(next)));
    };
    requestAnimationFrame(next);
  }, JUMPS);
}

async function measure(mode: Mode, text: string): Promise<Figures> {
  const home = new TestHome();
  const dir = join(home.root, 'docs');
  mkdirSync(dir);
  const path = join(dir, 'large.md');
  writeFileSync(path, text);
  const e = await startEditor({ home });
  try {
    await e.browser.setTimeout({ script: 10 * 60 * 1000 });
    await e.changeSetting('pindrel.defaultEditorMode', mode);
    await e.changeSetting('pindrel.externalOpenReadOnly', 'off');
    const pid = programPid();
    const before = await settledPss(e, pid);
    await watchFrames(e);
    const launched = await e.browser.execute(() => performance.now());
    if (e.secondLaunch([path]).status !== 0) throw new Error('the second launch failed');
    const watch = () => e.browser.execute(() => (window as unknown as { __largeOpen: { shown: number; rendered: number } }).__largeOpen);
    await e.browser.waitUntil(async () => (await watch()).shown > 0, { timeout: 300000, interval: 200, timeoutMsg: 'the document was not shown' });
    if (mode === 'preview') {
      await e.browser.waitUntil(async () => (await watch()).rendered > 0, { timeout: 60000, interval: 200, timeoutMsg: 'the first screen was not rendered' });
    }
    const { shown, rendered } = await watch();
    await e.browser.pause(2000);
    const longestScrollTask = await scrollInJumps(e);
    const after = await settledPss(e, pid);
    return { shown: shown - launched, rendered: mode === 'preview' ? rendered - shown : 0, longestScrollTask, addedMb: after - before };
  } finally {
    await e.close();
    home.dispose();
  }
}

const text = generateDocument(BYTES);
console.log(`large document, ${(BYTES / 1024 / 1024).toFixed(1)} MiB, ${RUNS} rounds; load average before: ${load()}`);
const figures: Record<Mode, Figures[]> = { preview: [], source: [] };
for (let run = 0; run < RUNS; run++) {
  for (const mode of ['source', 'preview'] as const) figures[mode].push(await measure(mode, text));
}
const med = (mode: Mode, key: keyof Figures) => median(figures[mode].map((f) => f[key]));
const fmt = (n: number) => n.toFixed(0).padStart(7);
console.log('              shown  rendered after shown  longest scroll task (ms)  added PSS (MB)');
for (const mode of ['source', 'preview'] as const) {
  console.log(
    `  ${mode.padEnd(8)} ${fmt(med(mode, 'shown'))} ${mode === 'preview' ? fmt(med(mode, 'rendered')) : '      -'}               ${fmt(med(mode, 'longestScrollTask'))}               ${fmt(med(mode, 'addedMb'))}`,
  );
}
console.log(`preview ÷ source, added memory: ${(med('preview', 'addedMb') / med('source', 'addedMb')).toFixed(2)}; longest scroll task: ${(med('preview', 'longestScrollTask') / med('source', 'longestScrollTask')).toFixed(2)}`);
console.log(`load average after: ${load()}`);
