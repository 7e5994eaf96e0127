import { describe, expect, test } from 'vitest';

import {
  findMatches,
  MatchList,
  matchSnippet,
  packMatches,
  replaceAllEdits,
  replaceAllMatches,
  replaceMatch,
  searchPattern,
  type MatchBatch,
  type SearchRequest,
  streamMatches,
} from './documentSearch';

const request = (text: string, query: string, options: Partial<SearchRequest> = {}): SearchRequest => ({
  text,
  query,
  matchCase: false,
  regex: false,
  ...options,
});

/** The matched texts with their lines, "line:text". */
const found = (r: SearchRequest) => findMatches(r).map((m) => `${m.line}:${r.text.slice(m.from, m.to)}`);

describe('finding', () => {
  test.each<[string, string, string, Partial<SearchRequest>, string[]]>([
    ['an empty query finds nothing', 'abc', '', {}, []],
    ['case is ignored by default', 'The the THE', 'the', {}, ['1:The', '1:the', '1:THE']],
    ['match case', 'The the THE', 'the', { matchCase: true }, ['1:the']],
    ['a dot without regex is a literal dot', 'a.b axb', '.', {}, ['1:.']],
    ['every special character is literal', 'x (a+b)*[c]? $1 ^ | \\ {2}', '(a+b)*[c]? $1 ^ | \\ {2}', {}, ['1:(a+b)*[c]? $1 ^ | \\ {2}']],
    ['regex', 'cat cot cut', 'c[ao]t', { regex: true }, ['1:cat', '1:cot']],
    ['a whole word through the regex', 'the other theme the', '\\bthe\\b', { regex: true }, ['1:the', '1:the']],
    ['^ and $ at line starts and ends', 'ab\nab', '^a|b$', { regex: true }, ['1:a', '1:b', '2:a', '2:b']],
    ['matches do not cross lines', 'a\nb', 'a\\nb', { regex: true }, []],
    ['an invalid regex finds nothing', 'a(b', '(', { regex: true }, []],
    ['CJK', '中文 中文', '中文', {}, ['1:中文', '1:中文']],
    ['lines counted from 1, an empty last line included', 'x\n\nx\n', 'x', {}, ['1:x', '3:x']],
  ])('%s', (_name, text, query, options, expected) => {
    expect(found(request(text, query, options))).toEqual(expected);
  });

  test('a pattern matching the empty string moves on one character at a time and ends', () => {
    const matches = findMatches(request('ab\n\nc', 'x*', { regex: true }));
    expect(matches.map((m) => [m.line, m.lineStart])).toEqual([
      [1, 0],
      [1, 1],
      [1, 2],
      [2, 0],
      [3, 0],
      [3, 1],
    ]);
  });

  test('records carry the line and the offsets within it', () => {
    expect(findMatches(request('one\ntwo one', 'one'))[1]).toEqual({
      from: 8,
      to: 11,
      line: 2,
      lineText: 'two one',
      lineStart: 4,
      lineEnd: 7,
    });
  });

  test('packed matches give back the same records', () => {
    const r = request('a b a\nb a\n\na', 'a');
    const list = new MatchList(r.text, packMatches(r));
    expect(list.length).toBe(4);
    expect(list.slice(0, 10)).toEqual(findMatches(r));
    expect(new MatchList('', packMatches(request('', 'a'))).length).toBe(0);
  });

  test('streamed batches: the first page as soon as found, then at most every interval, the last marked done', () => {
    const r = request('a\n'.repeat(10), 'a');
    let clock = 0;
    const batches: MatchBatch[] = [];
    // The clock moves 10 ms a reading; a batch is due every 25 ms after the first.
    streamMatches(r, (batch) => batches.push(batch), { first: 3, intervalMs: 25, now: () => (clock += 10) });
    expect(batches.map((b) => [b.matches.length / 4, b.done])).toEqual([
      [3, false],
      [3, false],
      [3, false],
      [1, true],
    ]);
    const all = batches.reduce((list, batch) => list.concat(batch.matches), new MatchList(r.text, new Int32Array(0)));
    expect(all.slice(0, 100)).toEqual(findMatches(r));
  });

  test('a search without matches sends one empty, last batch', () => {
    const batches: MatchBatch[] = [];
    streamMatches(request('abc', 'z'), (batch) => batches.push(batch), { first: 100, intervalMs: 50, now: () => 0 });
    expect(batches.map((b) => [b.matches.length, b.done])).toEqual([[0, true]]);
  });

  test('a list extended by a batch keeps the earlier list as it was', () => {
    const r = request('a a a a', 'a');
    const packed = packMatches(r);
    const first = new MatchList(r.text, new Int32Array(0)).concat(packed.slice(0, 8));
    const both = first.concat(packed.slice(8));
    expect([first.length, both.length]).toEqual([2, 4]);
    expect(both.slice(0, 4)).toEqual(findMatches(r));
    expect(first.slice(0, 4)).toEqual(findMatches(r).slice(0, 2));
  });

  test('an invalid pattern does not compile', () => {
    expect(searchPattern('[', { matchCase: false, regex: true })).toBeNull();
    expect(searchPattern('[', { matchCase: false, regex: false })).not.toBeNull();
  });
});

describe('replacing', () => {
  const plain = { matchCase: false, regex: false };
  test.each<[string, string, string, string, { matchCase: boolean; regex: boolean }, string]>([
    ['every match, case ignored', 'The the', 'the', 'a', plain, 'a a'],
    ['a dollar and a digit are literal', 'x y', 'x', '$1', plain, '$1 y'],
    ['$& is literal too', 'x', 'x', '$&$&', { matchCase: false, regex: true }, '$&$&'],
    ['across lines over the whole text', 'a\nb', 'a\\nb', 'c', { matchCase: false, regex: true }, 'c'],
    ['^ only at the start of the text', 'a\na', '^a', 'b', { matchCase: false, regex: true }, 'b\na'],
    ['an invalid pattern replaces nothing', 'a(', '(', 'b', { matchCase: false, regex: true }, 'a('],
    ['an empty query replaces nothing', 'abc', '', 'z', plain, 'abc'],
  ])('%s', (_name, text, query, replacement, options, expected) => {
    expect(replaceAllMatches(text, query, replacement, options)).toBe(expected);
  });

  // The ranges replaced are those String.replace replaces, empty matches included.
  test.each<[string, string, string]>([
    ['baaac', 'a*', 'b'],
    ['abc', '$', ''],
    ['abc', '^|$', 'z'],
    ['x\n\ny', '^', 'z'],
    ['😀a😀', '(?:)', '-'],
    ['one two', '\\b', '|'],
    ['the the', 'the', 'a'],
    ['ab ab', '(?<first>a)(b)?', '$<first>'],
  ])('the ranges of /%s/ in %j', (text, query, replacement) => {
    const options = { matchCase: false, regex: true };
    const { text: replaced, ranges } = replaceAllEdits(text, query, replacement, options);
    expect(replaced).toBe(text.replace(new RegExp(query, 'gi'), () => replacement));
    const expected: number[] = [];
    for (const m of text.matchAll(new RegExp(query, 'gi'))) expected.push(m.index, m.index + m[0].length);
    expect(Array.from(ranges!)).toEqual(expected);
  });

  test('one match', () => {
    expect(replaceMatch('one two one', { from: 8, to: 11 }, '$1')).toBe('one two $1');
  });

  test('replace all over a large text', () => {
    const text = 'the cat and the dog\n'.repeat(50_000);
    const replaced = replaceAllMatches(text, 'the', 'a', plain);
    expect(replaceAllEdits(text, 'the', 'a', plain)).toMatchObject({ text: replaced, ranges: null });
    expect(replaced.length).toBe(text.length - 2 * 2 * 50_000);
    expect(replaced.startsWith('a cat and a dog\n')).toBe(true);
    expect(findMatches(request(replaced, 'the'))).toEqual([]);
  });
});

test('snippets shorten long text around the match', () => {
  const lineText = `${'b'.repeat(50)}X${'a'.repeat(70)}`;
  const snippet = matchSnippet({ from: 50, to: 51, line: 1, lineText, lineStart: 50, lineEnd: 51 });
  expect(snippet).toEqual({ before: `…${'b'.repeat(40)}`, match: 'X', after: `${'a'.repeat(60)}…` });
  expect(matchSnippet({ from: 1, to: 2, line: 1, lineText: 'aXb', lineStart: 1, lineEnd: 2 })).toEqual({
    before: 'a',
    match: 'X',
    after: 'b',
  });
});
