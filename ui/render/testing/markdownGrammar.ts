/**
 * Random Markdown documents built from a small grammar of block and inline constructs,
 * including the awkward ones (unclosed fences, raw HTML left open, stray table tags,
 * front matter, definitions, footnotes). Seeded, so a failing document can be found again.
 */

function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 0x100000000;
  };
}

export function randomDocuments(count: number, seed: number): string[] {
  const random = seededRandom(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)];
  // Definitions and footnotes: in one document of two.
  let withGlobals = false;
  const word = () => pick(['alpha', 'beta', 'gamma', 'delta', 'x', 'y', '42']);

  const inline = (): string =>
    pick([
      () => `${word()} ${word()}`,
      () => `*${word()}* and **${word()}**`,
      () => `\`${word()}\``,
      () => `[${word()}](https://example.com/${word()})`,
      () => `[${word()}]`,
      () => `[${word()}][${pick(['Alpha', 'x', 'BETA'])}]`,
      () => `[${pick(['alpha', 'X'])}][]`,
      () => `$${word()}^2$`,
      () => `==${word()}==`,
      () => `~~${word()}~~`,
      () => `<kbd>${word()}</kbd>`,
      () => `<b>${word()}`,
      () => `</b>`,
      () => `<span>${word()}</span>`,
      () => `<td>`,
      () => `<!-- ${word()} -->`,
      () => (withGlobals ? `${word()}[^${pick(['1', '2', 'n'])}]` : word()),
      () => `https://example.com/${word()}`,
    ])();
  const line = () => Array.from({ length: 1 + Math.floor(random() * 3) }, inline).join(' ');

  const block = (depth: number): string =>
    pick([
      () => line(),
      () => `${line()}\n${line()}`,
      () => `${'#'.repeat(1 + Math.floor(random() * 3))} ${line()}`,
      () => `${line()}\n${pick(['===', '---'])}`,
      () => pick(['---', '***', '___']),
      () => Array.from({ length: 2 + Math.floor(random() * 2) }, () => `${pick(['-', '*', '+'])} ${line()}`).join(pick(['\n', '\n\n'])),
      () => Array.from({ length: 2 }, (_, index) => `${index + 1}${pick(['.', ')'])} ${line()}`).join(pick(['\n', '\n\n'])),
      () => (depth < 2 ? `- ${line()}\n\n  ${block(depth + 1).replace(/\n/g, '\n  ')}` : line()),
      () => (depth < 2 ? `> ${block(depth + 1).replace(/\n/g, '\n> ')}` : line()),
      () => `> ${line()}\n${line()}`,
      () => `\`\`\`${pick(['', 'js', 'python'])}\n${word()}\n\n${word()}${pick(['\n```', '\n````', '', '\n~~~'])}`,
      () => `~~~~\n${word()}\n\`\`\`\n\n~~~~`,
      () => `$$\n${word()} + 1\n${pick(['$$', '', '$$$'])}`,
      () => '```math\nx^2\n```',
      () => `    ${word()}\n\n    ${word()}`,
      () => `| a | b |\n|---|:-:|\n| ${inline()} | ${inline()} |`,
      () => `<div>\n${pick(['', '\n'])}${line()}${pick(['\n</div>', '', '\n\n</div>'])}`,
      () => pick(['</div>', '</p>', '<p>', '<table>', '<tr><td>', '</td></tr></table>']),
      () => `<details><summary>${word()}</summary>\n\n${line()}\n\n</details>`,
      () => `<!--\n${word()}\n\n${word()}${pick(['\n-->', ''])}`,
      () => `<pre>\n${word()}\n\n${word()}${pick(['\n</pre>', ''])}`,
      () => (withGlobals ? `[${word()}]: https://example.com/${word()}` : line()),
      () => (withGlobals ? `[^${pick(['1', '2', 'n'])}]: ${line()}` : line()),
      () => (withGlobals ? `[^${pick(['1', '2', 'n'])}]: ${line()}\n\n    ${line()}` : line()),
      () => (withGlobals ? `> [${word()}]: /quoted "${word()}"` : line()),
    ])();

  const documents: string[] = [];
  for (let index = 0; index < count; index += 1) {
    withGlobals = random() < 0.5;
    const blocks = Array.from({ length: 3 + Math.floor(random() * 8) }, () => block(0));
    const frontMatter = pick(['', '', '', '---\ntitle: x\n---\n', '---\n', '---\na: 1\n...\n']);
    documents.push(frontMatter + blocks.map((text, at) => (at ? pick(['\n\n', '\n\n', '\n', '\n\n\n']) : '') + text).join('') + pick(['', '\n']));
  }
  return documents;
}
