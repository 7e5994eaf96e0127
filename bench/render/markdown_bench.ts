/**
 * `markdownToBodyHtml` on a generated 1 MB document, as a ratio to the bare
 * unified chain (the same plugins with the same options, without the
 * program's own steps) measured in the same run; markdown-it on the same text
 * for reference. Runs are interleaved and reported as medians.
 *
 *   npm run bench:render            (BENCH_RUNS and BENCH_BYTES override the defaults)
 */
import MarkdownIt from 'markdown-it';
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
import { markdownToBodyHtml } from '../../ui/render/markdownPipeline';
import { renderMermaidBlocks } from '../../ui/render/mermaidBlocks';
import { rehypeFootnoteIds } from '../../ui/render/rehypeFootnoteIds';
import { rehypeMark } from '../../ui/render/rehypeMark';
import { generateDocument } from './corpus';
import { median } from '../median';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const BYTES = Number(process.env.BENCH_BYTES ?? 1024 * 1024);

function bareProcessor() {
  return unified()
    .use(remarkParse)
    .use(remarkFrontmatter)
    .use(remarkGfm)
    .use(remarkMath)
    .use(remarkRehype, { allowDangerousHtml: true })
    .use(rehypeRaw)
    .use(rehypeSanitize, exportSanitizeSchema)
    .use(rehypeKatex)
    .use(rehypeHighlight, {
      languages: { ...CODE_LANGUAGES },
      aliases: CODE_LANGUAGE_ALIASES as Record<string, string[]>,
    })
    .use(rehypeStringify);
}

async function bareChain(markdown: string): Promise<string> {
  return String(await bareProcessor().process(markdown));
}

const markdownIt = new MarkdownIt({ html: true, linkify: true });

const subjects: ReadonlyArray<readonly [string, (text: string) => Promise<string> | string]> = [
  ['markdownToBodyHtml', (text) => markdownToBodyHtml(text)],
  ['bare unified chain', bareChain],
  ['markdown-it', (text) => markdownIt.render(text)],
];

const text = generateDocument(BYTES);
console.log(`document: ${(text.length / 1024).toFixed(0)} KiB, ${text.split('\n').length} lines; ${RUNS} runs each`);

// One warm-up of each, so grammar compilation and JIT do not land in run 1.
for (const [, run] of subjects) await run(text);

const times = new Map<string, number[]>(subjects.map(([name]) => [name, []]));
for (let round = 0; round < RUNS; round += 1) {
  for (const [name, run] of subjects) {
    const start = performance.now();
    await run(text);
    times.get(name)!.push(performance.now() - start);
  }
}

const baseline = median(times.get('bare unified chain')!);
for (const [name] of subjects) {
  const m = median(times.get(name)!);
  console.log(`${name.padEnd(20)} median ${m.toFixed(0).padStart(6)} ms   ratio to bare chain ${(m / baseline).toFixed(3)}`);
}

// The program's own steps alone, on the same document's tree and HTML: the
// whole-chain ratio above is within the noise of a shared machine, this is not.
const processor = bareProcessor();
const mdast = processor.parse(text);
const hast = await unified()
  .use(remarkFrontmatter)
  .use(remarkGfm)
  .use(remarkMath)
  .use(remarkRehype, { allowDangerousHtml: true })
  .use(rehypeRaw)
  .use(rehypeSanitize, exportSanitizeSchema)
  .run(mdast);
const html = await bareChain(text);
const ownSteps: number[] = [];
for (let round = 0; round < RUNS; round += 1) {
  const tree = structuredClone(hast) as Parameters<ReturnType<typeof rehypeMark>>[0];
  const start = performance.now();
  rehypeFootnoteIds()(tree);
  rehypeMark()(tree);
  await renderMermaidBlocks(html, 'light');
  ownSteps.push(performance.now() - start);
}
const own = median(ownSteps);
console.log(`own steps alone      median ${own.toFixed(0).padStart(6)} ms   share of bare chain ${(own / baseline).toFixed(4)}`);
