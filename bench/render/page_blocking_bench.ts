/**
 * How long the page freezes while a large document is converted for export, in the real
 * program: a 5 ms timer runs in the page during the conversion of a 1 MB document, and the
 * longest gap between its ticks is the longest time the user could not type. Compares
 * `markdownToBodyHtml` (the chain in the background worker) with the same chain run in the
 * page, interleaved; medians of RUNS conversions each.
 */
import { startEditor } from '../../e2e/harness';
import { generateDocument } from './corpus';
import { median } from '../median';

const RUNS = Number(process.env.BLOCKING_RUNS ?? 3);
const SIZE = 1024 * 1024;

interface Sample {
  gap: number;
  total: number;
  state: string;
  error?: string;
}

const markdown = generateDocument(SIZE);
const editor = await startEditor();

/** One conversion in the page: `inWorker` through `markdownToBodyHtml`, else the bare chain in the page. */
async function sample(inWorker: boolean): Promise<Sample> {
  const result = await editor.browser.executeAsync(
    (text: string, worker: boolean, done: (r: Sample) => void) => {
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
          if (worker) await module.markdownToBodyHtml(text, 'light');
          else await module.createExportProcessor().process(text);
          const total = performance.now() - started;
          gap = Math.max(gap, performance.now() - last);
          clearInterval(timer);
          done({ gap, total, state: worker ? module.markdownChainState() : 'page' });
        } catch (failure) {
          clearInterval(timer);
          done({ gap: 0, total: 0, state: '', error: String(failure) });
        }
      });
    },
    markdown,
    inWorker,
  );
  if (result.error !== undefined) throw new Error(result.error);
  return result;
}

const worker: Sample[] = [];
const page: Sample[] = [];
try {
  for (let i = 0; i < RUNS; i++) {
    worker.push(await sample(true));
    page.push(await sample(false));
  }
} finally {
  await editor.close();
}

const row = (label: string, samples: Sample[]) =>
  console.log(
    `  ${label.padEnd(34)} conversion ${median(samples.map((s) => s.total)).toFixed(0).padStart(6)} ms` +
      `   longest freeze ${median(samples.map((s) => s.gap)).toFixed(0).padStart(6)} ms`,
  );
console.log(`converting ${SIZE / 1024} KiB of Markdown in the program, median of ${RUNS} each:`);
row(`markdownToBodyHtml (${worker.at(-1)?.state})`, worker);
row('the same chain in the page', page);
