/**
 * Opening a diagram preview window in the real program: from the click on Enlarge to the
 * window's first frame showing the diagram, and the memory the window adds (PSS summed over
 * the program's process tree: the host and its web, network and GPU processes). Baseline in
 * the same run: drawing the same diagram again in the already open main window (a colour
 * theme change), click to painted frame. Median of RUNS; the machine's load is reported.
 */
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { loadavg } from 'node:os';

import { BINARY } from '../../e2e/harness';
import { editorOnDocument } from '../editorOnDocument';
import { median } from '../median';

const RUNS = Number(process.env.VISUAL_PREVIEW_RUNS ?? 5);

const DIAGRAM = [
  '```mermaid',
  'flowchart LR',
  ...Array.from({ length: 24 }, (_, i) => `  n${i}[Step ${i}] --> n${i + 1}[Step ${i + 1}]`),
  '```',
].join('\n');
const DOCUMENT = `# Diagram\n\n${'Some text before the diagram. '.repeat(40)}\n\n${DIAGRAM}\n`;

/** Kibibytes of PSS of `pid` and every process below it. */
function treePss(pid: number): number {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(/^PPid:\s+(\d+)/m.exec(readFileSync(`/proc/${entry}/status`, 'utf8'))![1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // a process that ended meanwhile
    }
  }
  let total = 0;
  const visit = (p: number) => {
    try {
      total += Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'))![1]);
    } catch {
      // ended meanwhile
    }
    for (const child of children.get(p) ?? []) visit(child);
  };
  visit(pid);
  return total;
}

function programPid(): number {
  const out = execFileSync('pgrep', ['-n', '-f', `^${BINARY}( |$)`], { encoding: 'utf8' }).trim();
  return Number(out);
}

const load = () => loadavg().map((l) => l.toFixed(2)).join(' ');
console.log(`load average before: ${load()}`);

const { e, close } = await editorOnDocument(DOCUMENT, 'diagram.md');
const b = e.browser;
try {
  const main = await b.getWindowHandle();
  await b.waitUntil(() => b.execute(() => !!document.querySelector('.md-mermaid-inner[data-visual-ready="true"] svg')), {
    timeout: 60000,
  });
  const pid = programPid();
  const openTimes: number[] = [];
  const redrawTimes: number[] = [];
  const added: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    // Baseline: the same diagram drawn again in the open window, to its painted frame.
    redrawTimes.push(
      await b.executeAsync((done: (ms: number) => void) => {
        const start = performance.now();
        const dark = document.documentElement.getAttribute('data-theme') !== 'dark';
        document.documentElement.setAttribute('data-theme', dark ? 'dark' : 'light');
        window.dispatchEvent(new Event('pindrel-visual-theme-changed'));
        const theme = dark ? 'dark' : 'default';
        const poll = () => {
          if (document.querySelector(`.md-mermaid-widget[data-diagram-theme="${theme}"] .md-mermaid-inner[data-visual-ready="true"] svg`))
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
          else setTimeout(poll, 2);
        };
        poll();
      }),
    );
    await b.pause(1500);
    const before = treePss(pid);
    const clickedAt = await b.execute(() => {
      const button = document.querySelector('.md-mermaid-box [data-visual-action="enlarge"]') as HTMLButtonElement;
      const at = performance.timeOrigin + performance.now();
      button.click();
      return at;
    });
    let handle: string | undefined;
    await b.waitUntil(async () => (handle = (await b.getWindowHandles()).find((h) => h !== main)) !== undefined, { timeout: 60000 });
    await b.switchToWindow(handle!);
    const paintedAt = await b.executeAsync((done: (at: number) => void) => {
      const poll = () => {
        const mark = performance.getEntriesByName('marlune:visual-preview-painted')[0];
        if (mark) done(performance.timeOrigin + mark.startTime);
        else setTimeout(poll, 5);
      };
      poll();
    });
    openTimes.push(paintedAt - clickedAt);
    await b.pause(1500); // the window's processes settle
    added.push(treePss(pid) - before);
    // Escape closes the window, which may be gone before WebDriver hears back from the key.
    await b.keys(['Escape']).catch(() => undefined);
    await b.switchToWindow(main);
    await b.waitUntil(async () => (await b.getWindowHandles()).length === 1, { timeout: 30000 });
    await b.pause(1500);
  }
  const open = median(openTimes);
  const redraw = median(redrawTimes);
  console.log(`Diagram preview window, ${RUNS} runs (median):`);
  console.log(`  click on Enlarge to diagram painted in the new window  ${open.toFixed(0).padStart(6)} ms`);
  console.log(`  baseline: same diagram drawn again in the open window   ${redraw.toFixed(0).padStart(6)} ms  (ratio ${(open / redraw).toFixed(1)}×)`);
  console.log(`  memory the window adds (PSS, process tree)             ${(median(added) / 1024).toFixed(1).padStart(6)} MiB`);
  console.log(`  each run: open ${openTimes.map((t) => t.toFixed(0)).join(', ')} ms; added ${added.map((k) => (k / 1024).toFixed(1)).join(', ')} MiB`);
} finally {
  await close();
  console.log(`load average after: ${load()}`);
}
