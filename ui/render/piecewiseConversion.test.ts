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

  it('gives the whole HTML for every CommonMark example alone', async () => {
    const converter = createPiecewiseConverter(FINEST);
    const differing: number[] = [];
    for (const [index, markdown] of examples.entries()) {
      if ((await converter.convert(markdown)) !== (await convertToBodyHtml(markdown))) differing.push(commonmark.tests[index].number);
    }
    expect(differing).toEqual([]);
  }, BULK_TIMEOUT);

  it('gives the whole HTML for the CommonMark examples joined into one document', async () => {
    // Definitions are document-global and keep a document whole: left out, so there is something to cut.
    const joined = examples.filter((markdown) => !/\]:|\[\^/.test(markdown)).join('\n\n');
    expect(proposedCuts(joined).length).toBeGreaterThan(100);
    await expectSameAsWhole(joined);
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
    // Without its footnotes, which keep a document whole.
    const corpus = generateDocument(128 * 1024)
      .split('\n\n')
      .filter((block) => !block.includes('[^'))
      .join('\n\n');
    expect(proposedCuts(corpus).length).toBeGreaterThan(500);
    await expectSameAsWhole(corpus);
    // And in the pieces of the length the program uses.
    const progress: number[] = [];
    expect(await createPiecewiseConverter().convert(corpus, (_done, total) => progress.push(total))).toBe(await convertToBodyHtml(corpus));
    expect(progress.length).toBeGreaterThan(5);
  }, BULK_TIMEOUT);
});
