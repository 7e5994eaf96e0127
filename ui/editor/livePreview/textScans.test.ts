import { describe, expect, test } from 'vitest';

import { readFrontMatter } from './frontMatter';
import { numberFootnotes, readReferenceMap } from './references';
import { scanMath } from './textScans';

describe('math scan', () => {
  test.each([
    // [text, found ranges as "from-to tex block?"]
    ['costs $5 and then $6 more', []],
    ['$x$1 is not closed by a dollar before a digit', []],
    ['$ x$ opens nothing', []],
    ['\\$x$ is escaped', []],
    ['a $x+y$ b', ['2-7 x+y']],
    ['a $$x$$ b', ['2-7 x']],
    ['$$\nx^2\n$$', ['0-9 x^2 block']],
    ['$a \\$ b$', ['0-8 a \\$ b']],
    ['$$ no close', []],
    ['$a\nb$', []],
  ])('%j', (text, expected) => {
    expect(scanMath(text).map((m) => `${m.from}-${m.to} ${m.tex}${m.block ? ' block' : ''}`)).toEqual(expected);
  });
});

describe('footnote numbers', () => {
  test('references number first, in text order; definitions without a reference follow', () => {
    const text = 'See[^b] and[^a].\n\n[^a]: A.\n[^b]: B.\n[^c]: only defined.';
    expect([...numberFootnotes(text)]).toEqual([
      ['b', 1],
      ['a', 2],
      ['c', 3],
    ]);
  });

  test('labels are normalised', () => {
    expect([...numberFootnotes('x[^ Big  Note ] y[^big note]')]).toEqual([['big note', 1]]);
  });
});

describe('link reference map', () => {
  test('labels normalised, brackets and quotes removed, the first definition wins, footnotes left out', () => {
    const map = readReferenceMap('[Foo  Bar]: <http://a.b> "T"\n[foo bar]: http://other\n[^n]: note\n[x]: /y (Paren)');
    expect([...map]).toEqual([
      ['foo bar', { url: 'http://a.b', title: 'T' }],
      ['x', { url: '/y', title: 'Paren' }],
    ]);
  });

  // Only the lines holding "]:" are read; the map is the one every line start would give.
  test.each([
    ['definitions on the first and the last line', '[a]: /1\ntext\n[b]: /2'],
    ['several "]:" on a line', 'x]: y [c]: /3\n[d]: /4 "]: t"\nno ]: [e]: /5'],
    ['a label holding a CR, a definition after a CR', 'p\r[e\r]: /5\r\nq\r[f]: /6'],
    ['a line separator inside a line', 'x\u2028[g]: /7\n[h\u2029]: /8'],
    ['indented too far, then three spaces', '    [i]: /9\n   [j]: /10 "t"\n\n[k]:'],
    ['a definition in a long line', `${'w '.repeat(5000)}\n[l]: /11\n${'z]: '.repeat(100)}`],
  ])('%s', (_name, text) => {
    const everyLine = new Map<string, string>();
    for (const match of text.matchAll(/^ {0,3}\[([^\]\n]+)\]:[ \t]*(<[^>\n]*>|[^\s]+)(?:[ \t]+("[^"\n]*"|'[^'\n]*'|\([^)\n]*\)))?[ \t]*$/gm)) {
      const key = match[1].trim().replace(/\s+/g, ' ').toLowerCase();
      if (!everyLine.has(key)) everyLine.set(key, match[2]);
    }
    expect([...readReferenceMap(text)].map(([key, target]) => [key, target.url])).toEqual([...everyLine]);
    expect(everyLine.size).toBeGreaterThan(0);
  });
});

describe('front matter', () => {
  test.each([
    ['---\ntitle: x\n---\nbody', { from: 0, to: 17, raw: 'title: x' }],
    ['---\ntitle: x\n...\n', { from: 0, to: 17, raw: 'title: x' }],
    ['---\n---\nbody', null],
    ['---\nno key here\n---\n', null],
    ['--- \ntitle: x\n---', { from: 0, to: 17, raw: 'title: x' }],
    ['text\n---\na: b\n---', null],
    ['---\na: b\n' + 'x\n'.repeat(5000) + '---\n', null],
  ])('%j', (text, expected) => {
    expect(readFrontMatter(text)).toEqual(expected);
  });
});
