import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import katex from 'katex';
import { describe, expect, it } from 'vitest';
import type { Element, Root } from 'hast';
import { VFile } from 'vfile';
import { convertToBodyHtml, createExportProcessor } from './exportProcessor';
import { rehypeMath } from './rehypeMath';
import { elementsOf, normaliseHtml, parseFragment } from './testing/html';

// The style sheet the export embeds: KaTeX's own, from the program's KaTeX.
const stylesheet = readFileSync(createRequire(import.meta.url).resolve('katex/dist/katex.min.css'), 'utf8');
const styledClasses = new Set([...stylesheet.matchAll(/\.([A-Za-z][\w-]*)/g)].map((match) => match[1]));
// KaTeX marks every atom with its kind; the sheet styles none of these.
const ATOM_CLASSES = new Set(['mord', 'mbin', 'mrel', 'mop', 'mopen', 'mclose', 'mpunct', 'minner', 'mtight']);

const FORMULAS: ReadonlyArray<readonly [string, string]> = [
  ['inline math', 'Euler: $e^{i\\pi} + 1 = 0$.'],
  ['display math', '$$\n\\int_0^\\infty e^{-x^2}\\,dx = \\frac{\\sqrt{\\pi}}{2}\n$$'],
  ['fenced math', '```math\n\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}\n```'],
  ['a sum with limits', '$$\n\\sum_{i=1}^n i^2\n$$'],
];

function classesIn(html: string): Set<string> {
  return new Set(elementsOf(parseFragment(html)).flatMap((element) => (element.properties.className as string[] | undefined) ?? []));
}

describe('typeset math', () => {
  it.each(FORMULAS)('%s uses only classes the exported math style sheet knows', async (_name, markdown) => {
    const classes = classesIn(await convertToBodyHtml(markdown));
    expect(classes.has('katex')).toBe(true);
    const unstyled = [...classes].filter((name) => !styledClasses.has(name) && !ATOM_CLASSES.has(name));
    expect(unstyled).toEqual([]);
  });

  it('comes from the KaTeX whose style sheet the export embeds', async () => {
    const html = await convertToBodyHtml('$x^2$');
    const expected = `<p>${katex.renderToString('x^2', { displayMode: false, throwOnError: true })}</p>`;
    expect(normaliseHtml(html)).toBe(normaliseHtml(expected));
  });

  it.each([
    ['an unknown command', '$\\notacommand{x}$', 'mathcolor="#cc0000"'],
    ['an unbalanced brace', '$$\n\\frac{1}{2\n$$', 'class="katex-error"'],
  ])('shows %s as KaTeX shows errors, without failing the conversion', async (_name, markdown, mark) => {
    expect(await convertToBodyHtml(markdown)).toContain(mark);
  });
});

describe('formulas typeset before', () => {
  const inlineMath = (tex: string): Root => ({
    type: 'root',
    children: [{ type: 'element', tagName: 'code', properties: { className: ['math-inline'] }, children: [{ type: 'text', value: tex }] }],
  });

  it('give each use its own markup, unchanged by what was done to an earlier one', async () => {
    const first = inlineMath('a^2 + b^2');
    rehypeMath()(first, new VFile());
    const expected = structuredClone(first);
    (first.children[0] as Element).properties.className = ['changed'];
    (first.children[0] as Element).children.length = 0;
    const second = inlineMath('a^2 + b^2');
    rehypeMath()(second, new VFile());
    expect(second).toEqual(expected);
  });

  it('report an error at every use', async () => {
    const markdown = 'One $\\frac{1}{2$ and again $\\frac{1}{2$.';
    const file = await createExportProcessor(markdown).process(markdown);
    expect(file.messages.map((message) => message.reason)).toEqual([
      'Could not render math with KaTeX',
      'Could not render math with KaTeX',
    ]);
  });
});
