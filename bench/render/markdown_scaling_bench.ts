/**
 * How the Markdown chain grows with the document: the conversion behind
 * `markdownToBodyHtml` (in pieces, with nothing kept from before) on slices of
 * the generated corpus (256 KB, 1 MB, 2 MB, 4 MB; 10 MB with BENCH_10MB=1) and
 * on 300 KB of nothing but short lists, with the growth ratio of each size to
 * the one before; then the same document again after a one-word edit, which
 * converts only the piece it touched. markdown-it on the same inputs is the
 * baseline measured in the same run. Books with footnotes and reference links
 * (1 MB and 4 MB) show documents whose definitions reach across pieces; for every
 * input with footnotes or definitions, the same chain run on the whole document
 * (as such documents were converted before they could be cut) is timed once.
 *
 * BENCH_BEFORE=1 adds the chain as it was before it was made linear, for the
 * before/after figure in one run: micromark's event-list edits done as released
 * (the whole list copied at every edit) and every formula typeset afresh by
 * rehype-katex. It is slow (minutes on the list-heavy case), so it runs once
 * per input.
 *
 * Besides the wall-clock time, each figure gives the CPU time of this process:
 * on a machine shared with other work it is the steadier of the two.
 *
 *   npm run bench:render-scaling     (BENCH_RUNS overrides the default of 3)
 */
import MarkdownIt from 'markdown-it';
import type { EditMap } from 'micromark-util-edit-map';
import type { Event } from 'micromark-util-types';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import type { LanguageFn } from 'highlight.js';
import rehypeHighlight from 'rehype-highlight';
import rehypeKatex from 'rehype-katex';
import rehypeRaw from 'rehype-raw';
import rehypeSanitize from 'rehype-sanitize';
import rehypeStringify from 'rehype-stringify';
import remarkFrontmatter from 'remark-frontmatter';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';
import { CODE_LANGUAGE_ALIASES, CODE_LANGUAGES } from '../../ui/render/codeLanguages';
import { exportSanitizeSchema } from '../../ui/render/exportSanitizeSchema';
import { ANY_FRONT_MATTER } from '../../ui/render/frontMatterSyntax';
import { rehypeFootnoteIds } from '../../ui/render/rehypeFootnoteIds';
import { rehypeMark } from '../../ui/render/rehypeMark';
import { markdownToBodyHtml } from '../../ui/render/markdownPipeline';
import { createPiecewiseConverter } from '../../ui/render/piecewiseConversion';
import { generateDocument, generateFootnotedBook } from './corpus';
import { convertToBodyHtml } from '../../ui/render/exportProcessor';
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

// Both builds of the package, by file: the chain's micromark loads one, a bare import
// here may resolve to the other.
const PACKAGE = 'micromark-util-edit-map';
const entry = createRequire(import.meta.url).resolve(PACKAGE);
const packageDir = entry.slice(0, entry.lastIndexOf(PACKAGE) + PACKAGE.length);
const editMaps: Array<typeof EditMap> = [];
for (const file of ['index.js', 'dev/index.js']) {
  editMaps.push(((await import(/* @vite-ignore */ pathToFileURL(join(packageDir, file)).href)) as { EditMap: typeof EditMap }).EditMap);
}
const installedConsumes = editMaps.map((editMap) => editMap.prototype.consume);

/** The chain before: the same steps, with rehype-katex, on the edits as released. */
async function chainBefore(text: string): Promise<string> {
  for (const editMap of editMaps) editMap.prototype.consume = releasedConsume;
  try {
    const processor = unified()
      .use(remarkParse)
      .use(remarkFrontmatter, ANY_FRONT_MATTER)
      .use(remarkGfm)
      .use(remarkMath)
      .use(remarkRehype, { allowDangerousHtml: true })
      .use(rehypeRaw)
      .use(rehypeSanitize, exportSanitizeSchema)
      .use(rehypeFootnoteIds)
      .use(rehypeMark)
      .use(rehypeKatex)
      .use(rehypeHighlight, {
        languages: CODE_LANGUAGES as Record<string, LanguageFn>,
        aliases: CODE_LANGUAGE_ALIASES as Record<string, readonly string[]>,
      })
      .use(rehypeStringify);
    return String(await processor.process(text));
  } finally {
    editMaps.forEach((editMap, index) => {
      editMap.prototype.consume = installedConsumes[index];
    });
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
  ['footnotes 1 MB', generateFootnotedBook(MB)],
  ['footnotes 4 MB', generateFootnotedBook(4 * MB)],
];
/** Documents with footnotes or anything like a definition: once converted only whole. */
const HAS_DEFINITIONS = /\[\^|\]:/;

interface Timing {
  /** Median wall-clock milliseconds. */
  wall: number;
  /** Median CPU milliseconds of this process (user and system). */
  cpu: number;
}

async function timeOf(run: () => Promise<unknown> | unknown, runs: number): Promise<Timing> {
  const walls: number[] = [];
  const cpus: number[] = [];
  for (let round = 0; round < runs; round += 1) {
    const start = performance.now();
    const cpuStart = process.cpuUsage();
    await run();
    const cpu = process.cpuUsage(cpuStart);
    walls.push(performance.now() - start);
    cpus.push((cpu.user + cpu.system) / 1000);
  }
  return { wall: median(walls), cpu: median(cpus) };
}

const ms = ({ wall, cpu }: Timing) => `${wall.toFixed(0).padStart(7)} ms (cpu ${cpu.toFixed(0).padStart(7)})`;

const load = () => loadavg().map((value) => value.toFixed(1)).join(' ');
console.log(`${RUNS} runs each (medians); load average at start ${load()}`);
// Warm-up, so grammar compilation and JIT do not land in the first figure.
await markdownToBodyHtml(corpusSlice(64 * KB));

let previous: { bytes: number; cpu: number } | undefined;
for (const [name, text] of inputs) {
  const ours = await timeOf(() => createPiecewiseConverter().convert(text), RUNS);
  const converter = createPiecewiseConverter();
  await converter.convert(text);
  const afterEdit = await timeOf(() => converter.convert(text.replace(/a\b/, 'a edited')), 1);
  const reference = await timeOf(() => markdownIt.render(text), RUNS);
  const before = process.env.BENCH_BEFORE ? await timeOf(() => chainBefore(text), 1) : undefined;
  const whole = HAS_DEFINITIONS.test(text) ? await timeOf(() => convertToBodyHtml(text), 1) : undefined;
  const growth =
    previous && name.startsWith('corpus')
      ? `  cpu growth ×${(ours.cpu / previous.cpu).toFixed(2)} for ×${(text.length / previous.bytes).toFixed(2)} size`
      : '';
  console.log(
    `${name.padEnd(14)} ours ${ms(ours)}  ${(text.length / MB / (ours.cpu / 1000)).toFixed(2)} MB/cpu-s` +
      `  markdown-it ${ms(reference)} (cpu ratio ${(ours.cpu / reference.cpu).toFixed(1)})` +
      `  after an edit ${ms(afterEdit)}` +
      (before === undefined ? '' : `  before ${ms(before)} (cpu ×${(before.cpu / ours.cpu).toFixed(1)})`) +
      (whole === undefined ? '' : `  whole ${ms(whole)} (cpu ×${(whole.cpu / ours.cpu).toFixed(1)})`) +
      `${growth}  [load ${load()}]`,
  );
  if (name.startsWith('corpus')) previous = { bytes: text.length, cpu: ours.cpu };
}
