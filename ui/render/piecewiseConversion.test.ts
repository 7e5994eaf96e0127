/**
 * Converting in pieces gives the HTML of the whole document, byte for byte. Every
 * difference ever found is kept as a case in the table.
 */
import commonmark from 'commonmark-spec';
import { describe, expect, it } from 'vitest';
import { generateDocument } from '../../bench/render/corpus';
import { convertToBodyHtml } from './exportProcessor';
import { proposedCuts } from './markdownPieces';
import { createPiecewiseConverter } from './piecewiseConversion';
import { randomDocuments } from './testing/markdownGrammar';

// Cut wherever the document allows: the most cuts put to the test.
const FINEST = { pieceChars: 0 };
const TAB_MARKER = /→/g;
// Hundreds of conversions each way, on a machine that may be shared.
const BULK_TIMEOUT = 180_000;
const examples = commonmark.tests.map((example) => example.markdown.replace(TAB_MARKER, '\t'));

async function expectSameAsWhole(markdown: string): Promise<void> {
  const pieces = await createPiecewiseConverter(FINEST).convert(markdown);
  expect(pieces).toBe(await convertToBodyHtml(markdown));
}

/** Like `expectSameAsWhole`, and the document was really converted in pieces. */
async function expectSameInPieces(markdown: string): Promise<void> {
  const converter = createPiecewiseConverter(FINEST);
  expect(proposedCuts(markdown).length).toBeGreaterThan(0);
  expect(await converter.convert(markdown)).toBe(await convertToBodyHtml(markdown));
  expect(converter.wholeConversions()).toBe(0);
}

// Definitions and footnotes reach across pieces: numbering, repeated calls, back links,
// the first definition of a label winning, labels folded, calls inside definitions.
const ACROSS_PIECES: ReadonlyArray<readonly [string, string]> = [
  ['calls in several pieces, defined at the end', 'a[^1] b[^2]\n\nc[^1] d[^1]\n\n[^2]: two\n\n[^1]: one\n'],
  ['definitions before their calls', '[^b]: bee\n\n[^a]: ay\n\nx[^a]\n\ny[^b][^a]\n'],
  ['a call inside a definition', 'a[^1]\n\n[^1]: one[^3]\n\nb[^2]\n\n[^3]: three\n\n[^2]: two[^1]\n'],
  ['a definition never called', 'a[^1]\n\n[^1]: one\n\n[^9]: nine\n'],
  ['a footnote of several blocks', 'a[^long]\n\n[^long]: first\n\n    second\n\n    ```\n    code\n    ```\n\nafter\n'],
  ['the first link definition wins', '[x]\n\n[x]: /one\n\ntext\n\n[x]: /two "Two"\n\n[x] and [y][x]\n'],
  ['a later piece defining a label again', '[x]: /one\n\n[x]\n\n[x]: /two\n\n[x][] [X]\n'],
  ['labels folded', '[Foo  Bar]\n\n[ẞ] [ss]\n\n[foo bar]: /fb\n\n[SS]: /ss\n'],
  ['a label over two lines', '[foo\nbar]\n\ntext\n\n[foo bar]: /url\n'],
  ['a label over two lines in a quote', '> [foo\n> bar]\n\ntext\n\n[foo bar]: /url\n'],
  ['definitions in containers', '- [x]: /in-list\n\ntext [x]\n\n> [y]: /in-quote\n\n[y]\n'],
  ['a link definition used in a footnote', 'a[^1]\n\n[x]: /url "t"\n\n[^1]: see [x]\n'],
  ['front matter with definitions', '---\na: 1\n---\n\n[x] and a[^n]\n\nmore\n\n[x]: /u\n\n[^n]: note\n'],
  ['a call inside image text', '![a[^1]](x.png)\n\nb[^1]\n\n[^1]: n\n'],
  ['calls in a table and a list', '| a |\n|---|\n| b[^1] |\n\n- c[^2]\n- d[^1]\n\n[^1]: one\n\n[^2]: two\n'],
  ['a footnote label like a link label', 'a[^x] [x]\n\n[x]: /link\n\n[^x]: note\n'],
  ['raw HTML left open before the footnote section', 'a[^1]\n\n[^1]: one\n\n<span>open'],
  ['a table holding raw HTML before the footnote section', 'a[^1]\n\n| x |\n|---|\n| <b>y |\n\n[^1]: one\n'],
  ['a last piece of footnote definitions alone', 'a[^1]\n\nb[^2]\n\n[^1]: one\n\n[^2]: two\n'],
  ['calls dropped by the sanitiser still count', '<b>a[^1]</b>\n\nb[^2]\n\n[^2]: two\n\n[^1]: one\n'],
];

// Documents where a cut once changed the output.
const FOUND: ReadonlyArray<readonly [string, string]> = [
  ['a loose list', '- a\n\n- b\n\nafter\n'],
  ['an ordered loose list', '1. a\n\n2) b\n\n3. c\n'],
  ['a piece opening with ---', 'intro\n\n---\ntitle: x\n---\n\n> q\n'],
  ['an unclosed fence', 'a\n\n```\ncode\n\nmore\n'],
  ['an unclosed math block', 'a\n\n$$\nx\n\ny\n'],
  ['a fence closed by a longer one', '````\na\n\n```\nb\n\n`````\n\nc\n'],
  ['raw HTML open across a cut', '<div>\n\n*a*\n\n</div>\n\nb\n'],
  ['raw HTML closed inside a table cell', '<b>x\n\n| a | b |\n|---|---|\n| </b> | c |\n\nd\n'],
  ['a stray table tag', 'a <td> b\n\nc\n\nd\n'],
  ['a piece starting with </p>', 'a\n\n</p>\n\nb\n'],
  ['a comment running over blank lines', '<!--\n\nx\n\n-->\n\ny\n'],
  ['a pre block with blank lines', '<pre>\n\nx\n\n</pre>\n\ny\n'],
  ['front matter', '---\na: 1\n---\n\nbody\n\nmore\n'],
  ['front matter alone in its piece', '---\na: 1\n\nb: 2\n---\n\nbody\n'],
  ['an unclosed --- opening', '---\n\n> q\n\n- a\n'],
  ['a reference defined later', '[x]\n\ntext\n\n[x]: /url\n'],
  ['footnotes', 'a[^1] b[^2]\n\nc[^1]\n\n[^2]: two\n\n[^1]: one\n'],
  ['an empty document', ''],
  ['CRLF line ends', 'a\r\n\r\n- b\r\n\r\nc\r\n'],
];

describe('converting in pieces', () => {
  it.each(FOUND)('%s', async (_name, markdown) => {
    await expectSameAsWhole(markdown);
  });

  it.each(ACROSS_PIECES)('%s, in pieces', async (_name, markdown) => {
    await expectSameInPieces(markdown);
  });

  it('numbers footnotes across pieces as the whole document does', async () => {
    // A strong check of its own: the numbers, the ids of repeated calls and the back links.
    const html = await createPiecewiseConverter(FINEST).convert('x[^b]\n\ny[^a] z[^b]\n\n[^a]: ay\n\n[^b]: bee\n');
    expect([...html.matchAll(/id="user-content-fnref-(\w+(?:-\d)?)"[^>]*>(\d)</g)].map((match) => match.slice(1))).toEqual([
      ['b', '1'],
      ['a', '2'],
      ['b-2', '1'],
    ]);
    expect([...html.matchAll(/<li id="user-content-fn-(\w)">/g)].map((match) => match[1])).toEqual(['b', 'a']);
    expect(html.match(/href="#user-content-fnref-b(?:-2)?"/g)).toEqual(['href="#user-content-fnref-b"', 'href="#user-content-fnref-b-2"']);
  });

  it('gives the whole HTML for every CommonMark example alone', async () => {
    const converter = createPiecewiseConverter(FINEST);
    const differing: number[] = [];
    for (const [index, markdown] of examples.entries()) {
      if ((await converter.convert(markdown)) !== (await convertToBodyHtml(markdown))) differing.push(commonmark.tests[index].number);
    }
    expect(differing).toEqual([]);
  }, BULK_TIMEOUT);

  it('gives the whole HTML for the CommonMark examples joined into one document', async () => {
    // Definitions are document-global: each one counts in every example after it.
    const joined = examples.join('\n\n');
    expect(proposedCuts(joined).length).toBeGreaterThan(100);
    await expectSameAsWhole(joined);
    // And without the examples that leave something open to the end, in pieces.
    const definitions = examples.filter((markdown) => /\]:/.test(markdown) && !/^ {0,3}(?:`{3}|~{3}|<)/m.test(markdown)).join('\n\n');
    await expectSameAsWhole(definitions);
  });

  it('gives the whole HTML for random documents of every construct', async () => {
    const converter = createPiecewiseConverter(FINEST);
    const differing: string[] = [];
    for (const markdown of randomDocuments(250, 7)) {
      if ((await converter.convert(markdown)) !== (await convertToBodyHtml(markdown))) differing.push(markdown);
    }
    expect(differing).toEqual([]);
  }, BULK_TIMEOUT);

  it('gives the whole HTML for the benchmark corpus', async () => {
    const corpus = generateDocument(128 * 1024);
    expect(corpus).toMatch(/\[\^n\d+\]: /);
    expect(proposedCuts(corpus).length).toBeGreaterThan(500);
    await expectSameInPieces(corpus);
    // And in the pieces of the length the program uses.
    const progress: number[] = [];
    expect(await createPiecewiseConverter().convert(corpus, (_done, total) => progress.push(total))).toBe(await convertToBodyHtml(corpus));
    expect(progress.length).toBeGreaterThan(5);
  }, BULK_TIMEOUT);
});
