/**
 * How long the page freezes while a large document is converted for export, in the real
 * program: a 5 ms timer runs in the page during `markdownToBodyHtml` of a 1 MB document,
 * and the longest gap between its ticks is the longest time the user could not type.
 * Median of RUNS conversions.
 */
import { startEditor } from '../../e2e/harness';
import { generateDocument } from './corpus';

const RUNS = Number(process.env.BLOCKING_RUNS ?? 3);
const SIZE = 1024 * 1024;

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

interface Sample {
  gap: number;
  total: number;
  state: string;
  error?: string;
}

const markdown = generateDocument(SIZE);
const editor = await startEditor();
const gaps: number[] = [];
const totals: number[] = [];
let where = '';
try {
  for (let i = 0; i < RUNS; i++) {
    const result = await editor.browser.executeAsync(
      (text: string, done: (r: Sample) => void) => {
        const hooks = (window as any).__marluneTest;
        hooks.loadExportModule().then(async (module: any) => {
          let last = performance.now();
          let gap = 0;
          const timer = setInterval(() => {
            const now = performance.now();
            gap = Math.max(gap, now - last);
            last = now;
          }, 5);
          const started = performance.now();
          try {
            await module.markdownToBodyHtml(text, 'light');
            const total = performance.now() - started;
            gap = Math.max(gap, performance.now() - last);
            clearInterval(timer);
            done({ gap, total, state: module.markdownChainState?.() ?? 'page (no worker support)' });
          } catch (failure) {
            clearInterval(timer);
            done({ gap: 0, total: 0, state: '', error: String(failure) });
          }
        });
      },
      markdown,
    );
    if (result.error !== undefined) throw new Error(result.error);
    gaps.push(result.gap);
    totals.push(result.total);
    where = result.state;
  }
} finally {
  await editor.close();
}

console.log(`markdownToBodyHtml of ${SIZE / 1024} KiB in the program (chain runs in: ${where}); median of ${RUNS}:`);
console.log(`  conversion time            ${median(totals).toFixed(0).padStart(7)} ms`);
console.log(`  longest freeze of the page ${median(gaps).toFixed(0).padStart(7)} ms`);
