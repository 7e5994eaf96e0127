/**
 * A generated Markdown document of a given size that exercises every part of
 * the export pipeline: headings, inline formatting, marks, links, lists, task
 * lists, tables, code in several languages, math, footnotes and raw HTML.
 * Deterministic (seeded), so runs compare like with like.
 */

function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 0x100000000;
  };
}

const WORDS = (
  'lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore ' +
  'et dolore magna aliqua markdown editor export pipeline render theme diagram formula table column ' +
  'writer paragraph heading folder window cursor preview source asset image link note draft'
).split(' ');

/** Text generators that share one seeded sequence. */
function generators(random: () => number) {
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)];
  const words = (count: number) => Array.from({ length: count }, () => pick(WORDS)).join(' ');

  /** A sentence with inline formatting, marks, links, math and raw HTML. */
  const inline = (): string => {
    const parts: string[] = [];
    for (let i = 0; i < 6; i += 1) {
      const roll = random();
      if (roll < 0.12) parts.push(`**${words(2)}**`);
      else if (roll < 0.22) parts.push(`*${words(2)}*`);
      else if (roll < 0.3) parts.push(`\`${pick(WORDS)}()\``);
      else if (roll < 0.37) parts.push(`[${words(2)}](https://example.com/${pick(WORDS)})`);
      else if (roll < 0.43) parts.push(`==${words(2)}==`);
      else if (roll < 0.47) parts.push(`$x_${Math.floor(random() * 9)}^2 + y$`);
      else if (roll < 0.5) parts.push(`~~${pick(WORDS)}~~`);
      else if (roll < 0.53) parts.push(`<kbd>Ctrl</kbd>`);
      else parts.push(words(5));
    }
    return parts.join(' ');
  };
  return { pick, words, inline };
}

export function generateDocument(targetBytes: number, seed = 42): string {
  const random = seededRandom(seed);
  const { pick, words, inline } = generators(random);

  const blocks: Array<() => string> = [
    () => `${'#'.repeat(1 + Math.floor(random() * 3))} ${words(4)}`,
    () => `${inline()}.\n${inline()}.`,
    () => `${inline()}.\n${inline()}.`,
    () => `${inline()}.`,
    () => Array.from({ length: 4 }, () => `- ${inline()}`).join('\n'),
    () => Array.from({ length: 3 }, (_, i) => `- [${i % 2 ? 'x' : ' '}] ${words(5)}`).join('\n'),
    () => Array.from({ length: 3 }, (_, i) => `${i + 1}. ${inline()}`).join('\n'),
    () => `> ${inline()}\n> ${words(8)}`,
    () =>
      `| ${words(1)} | ${words(1)} | ${words(1)} |\n|:--|:-:|--:|\n` +
      Array.from({ length: 4 }, () => `| ${words(2)} | \`${pick(WORDS)}\` | ${Math.floor(random() * 1000)} |`).join('\n'),
    () => '```js\nfunction render(text) {\n  const html = convert(text, { safe: true });\n  return html.trim(); // done\n}\n```',
    () => '```python\ndef render(text: str) -> str:\n    return convert(text, safe=True)  # done\n```',
    () => '```sh\nsudo docker run --rm -p 8080:80 -m 512MB nginx \\\n  && git pull\n```',
    () => '```toml\n[server]\nport = 8080\nname = "marlune"\n```',
    () => '```\nplain text block\n  indented\n```',
    () => '$$\n\\int_0^1 x^2 \\, dx = \\frac{1}{3}\n$$',
    () => `${words(6)}[^n${Math.floor(random() * 50)}].\n\n[^n${Math.floor(random() * 50)}]: ${words(6)}`,
    () => `<details><summary>${words(2)}</summary>\n\n${inline()}\n\n</details>`,
    () => `<div align="center"><mark>${words(3)}</mark> <u>${words(2)}</u></div>`,
    () => '---',
  ];

  const out: string[] = [];
  let size = 0;
  while (size < targetBytes) {
    const block = pick(blocks)();
    out.push(block);
    size += block.length + 2;
  }
  return `${out.join('\n\n')}\n`;
}

/** One paragraph on a single line of at least `targetBytes`: sentences with inline formatting. */
export function generateLongLine(targetBytes: number, seed = 42): string {
  const { inline } = generators(seededRandom(seed));
  const sentences: string[] = [];
  let size = 0;
  while (size < targetBytes) {
    const sentence = `${inline()}.`;
    sentences.push(sentence);
    size += sentence.length + 1;
  }
  return `${sentences.join(' ')}\n`;
}

/**
 * A book of at least `targetBytes` as long texts are often written: chapters of
 * paragraphs, most citing a footnote (some cited again later) and some a reference
 * link, with every footnote and link definition gathered at the end.
 */
export function generateFootnotedBook(targetBytes: number, seed = 42): string {
  const random = seededRandom(seed);
  const { words, inline } = generators(random);
  const out: string[] = [];
  const notes: string[] = [];
  let size = 0;
  for (let chapter = 1; size < targetBytes; chapter += 1) {
    out.push(`# Chapter ${chapter}`);
    for (let paragraph = 0; paragraph < 20; paragraph += 1) {
      const note = `c${chapter}p${paragraph}`;
      const again = notes.length > 0 && random() < 0.2 ? `[^${notes[Math.floor(random() * notes.length)]}]` : '';
      const link = random() < 0.3 ? ` see [${words(2)}][ref${Math.floor(random() * 40)}].` : '';
      const text = `${inline()}[^${note}]. ${inline()}${again}.${link}`;
      out.push(text);
      notes.push(note);
      size += text.length + 2;
    }
  }
  const definitions = [
    ...notes.map((note) => `[^${note}]: ${words(10)}`),
    ...Array.from({ length: 40 }, (_, index) => `[ref${index}]: https://example.com/ref/${index} "Reference ${index}"`),
  ];
  return `${[...out, ...definitions].join('\n\n')}\n`;
}
