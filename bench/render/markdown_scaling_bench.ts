/**
 * How the Markdown chain grows with the document: `markdownToBodyHtml` on
 * slices of the generated corpus (256 KB, 1 MB, 2 MB, 4 MB; 10 MB with
 * BENCH_10MB=1) and on 300 KB of nothing but short lists, with the growth
 * ratio of each size to the one before. markdown-it on the same inputs is the
 * baseline measured in the same run.
 *
 * BENCH_UNPATCHED=1 adds the chain with micromark's event-list edits done as
 * released (the whole list copied at every edit) for the before/after figure;
 * it is slow (minutes on the list-heavy case), so it runs once per input.
 *
 *   npm run bench:render-scaling     (BENCH_RUNS overrides the default of 3)
 */
import MarkdownIt from 'markdown-it';
import { EditMap } from 'micromark-util-edit-map';
import type { Event } from 'micromark-util-types';
import { convertToBodyHtml } from '../../ui/render/exportProcessor';
import { markdownToBodyHtml } from '../../ui/render/markdownPipeline';
import { generateDocument } from './corpus';
import { median } from '../median';
import { loadavg } from 'node:os';

const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const KB = 1024;
const MB = 1024 * KB;

/** `EditMap.prototype.consume` as released: the untouched prefix is copied out and pushed back. */
function releasedConsume(this: EditMap, events: Event[]): undefined {
  const map = (this as unknown as { map: Array<[number, number, Event[]]> }).map;
  map.sort((a, b) => a[0] - b[0]);
  if (map.length === 0) return;
  let index = map.length;
  const vecs: Event[][] = [];
  while (index > 0) {
    index -= 1;
    vecs.push(events.slice(map[index][0] + map[index][1]), map[index][2]);
    events.length = map[index][0];
  }
  vecs.push(events.slice());
  events.length = 0;
  let slice = vecs.pop();
  while (slice) {
    for (const element of slice) events.push(element);
    slice = vecs.pop();
  }
  map.length = 0;
  (this as unknown as { index: Map<number, unknown> }).index.clear();
}

const installedConsume = EditMap.prototype.consume;

async function unpatchedChain(text: string): Promise<string> {
  EditMap.prototype.consume = releasedConsume;
  try {
    return await convertToBodyHtml(text);
  } finally {
    EditMap.prototype.consume = installedConsume;
  }
}

const markdownIt = new MarkdownIt({ html: true, linkify: true });
const corpus = generateDocument(process.env.BENCH_10MB ? 10 * MB : 4 * MB);
const sizes = [256 * KB, MB, 2 * MB, 4 * MB, ...(process.env.BENCH_10MB ? [10 * MB] : [])];
/** A slice of the corpus at a block boundary near `bytes`. */
const corpusSlice = (bytes: number) => corpus.slice(0, corpus.indexOf('\n\n', bytes) + 1 || corpus.length);

const inputs: Array<[string, string]> = [
  ...sizes.map((bytes): [string, string] => [`corpus ${bytes >= MB ? `${bytes / MB} MB` : `${bytes / KB} KB`}`, corpusSlice(bytes)]),
  ['lists 300 KB', 'para\n\n- a\n- b\n\n'.repeat(20_000)],
];

async function timeOf(run: () => Promise<unknown> | unknown, runs: number): Promise<number> {
  const times: number[] = [];
  for (let round = 0; round < runs; round += 1) {
    const start = performance.now();
    await run();
    times.push(performance.now() - start);
  }
  return median(times);
}

const load = () => loadavg().map((value) => value.toFixed(1)).join(' ');
console.log(`${RUNS} runs each (medians); load average at start ${load()}`);
// Warm-up, so grammar compilation and JIT do not land in the first figure.
await markdownToBodyHtml(corpusSlice(64 * KB));

let previous: { bytes: number; ms: number } | undefined;
for (const [name, text] of inputs) {
  const ours = await timeOf(() => markdownToBodyHtml(text), RUNS);
  const reference = await timeOf(() => markdownIt.render(text), RUNS);
  const before = process.env.BENCH_UNPATCHED ? await timeOf(() => unpatchedChain(text), 1) : undefined;
  const growth =
    previous && name.startsWith('corpus')
      ? `  growth ×${(ours / previous.ms).toFixed(2)} for ×${(text.length / previous.bytes).toFixed(2)} size`
      : '';
  console.log(
    `${name.padEnd(14)} markdownToBodyHtml ${ours.toFixed(0).padStart(7)} ms  ${(text.length / MB / (ours / 1000)).toFixed(2)} MB/s` +
      `  markdown-it ${reference.toFixed(0).padStart(5)} ms (ratio ${(ours / reference).toFixed(1)})` +
      (before === undefined ? '' : `  unpatched ${before.toFixed(0)} ms (×${(before / ours).toFixed(1)})`) +
      `${growth}  [load ${load()}]`,
  );
  if (name.startsWith('corpus')) previous = { bytes: text.length, ms: ours };
}
