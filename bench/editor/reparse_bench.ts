/**
 * The editor's Markdown re-parse after a keystroke, outside the program: an editor state with
 * the editor's language over the generated corpus (10 KiB and 10 MiB), one character typed at
 * a time at the start, the middle and near the end of the text, each followed by the parse up
 * to the end of a viewport after the caret (what the editor waits for before drawing). Reports
 * the median and 95th percentile of wall-clock and CPU time per keystroke, and the ratio of the
 * 10 MiB medians to the 10 KiB ones (the goal: no growth with the document).
 *
 *   npx vite-node bench/editor/reparse_bench.ts     (REPARSE_KEYS, default 40 per place)
 */
import { ensureSyntaxTree } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { existsSync, readFileSync } from 'node:fs';

import { markdownSupport } from '../../ui/editor/markdownSupport';
import { median } from '../median';
import { generateDocument } from '../render/corpus';

const KEYS = Number(process.env.REPARSE_KEYS ?? 40);
const VIEWPORT = 4000;
const PLACES = [0.001, 0.5, 0.95];

function p95(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))];
}

/** Wall-clock and CPU milliseconds of each keystroke in `text`. */
function keystrokes(text: string): { wall: number[]; cpu: number[] } {
  let state = EditorState.create({ doc: text, extensions: [markdownSupport()] });
  if (!ensureSyntaxTree(state, state.doc.length, 10 * 60_000)) throw new Error('the first parse did not finish');
  const wall: number[] = [];
  const cpu: number[] = [];
  for (const place of PLACES) {
    const start = state.doc.lineAt(Math.floor(state.doc.length * place)).from;
    for (let i = 0; i < KEYS; i += 1) {
      const cpuStart = process.cpuUsage();
      const wallStart = performance.now();
      state = state.update({ changes: { from: start + i, insert: 'x' } }).state;
      ensureSyntaxTree(state, Math.min(state.doc.length, start + VIEWPORT), 60_000);
      wall.push(performance.now() - wallStart);
      const used = process.cpuUsage(cpuStart);
      cpu.push((used.user + used.system) / 1000);
    }
  }
  return { wall, cpu };
}

/** The load average, for judging how noisy the figures are. */
function load(): string {
  return existsSync('/proc/loadavg') ? readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ') : 'n/a';
}

const small = keystrokes(generateDocument(10 * 1024));
const large = keystrokes(generateDocument(10 * 1024 * 1024));
const row = (label: string, t: { wall: number[]; cpu: number[] }) =>
  `  ${label.padEnd(8)} wall ${median(t.wall).toFixed(2).padStart(8)} ${p95(t.wall).toFixed(2).padStart(8)}   cpu ${median(t.cpu).toFixed(2).padStart(8)} ${p95(t.cpu).toFixed(2).padStart(8)}`;
console.log(`re-parse per keystroke, ms (median, p95) over ${KEYS * PLACES.length} keys; load ${load()}`);
console.log(row('10 KiB', small));
console.log(row('10 MiB', large));
console.log(`  10 MiB ÷ 10 KiB, medians: wall ${(median(large.wall) / median(small.wall)).toFixed(2)}, cpu ${(median(large.cpu) / median(small.cpu)).toFixed(2)}`);
