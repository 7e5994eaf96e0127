import { describe, expect, it } from 'vitest';

import { isValidPattern, pageCount, pageGroups, pageOf, pageRangeText, snippetOf, type SearchHit } from './searchHits';

const hit = (path: string, line: number, lineText = 'x', matchStart = 0, matchEnd = 1): SearchHit => ({
  path,
  line,
  lineText,
  matchStart,
  matchEnd,
});

describe('snippetOf', () => {
  it.each([
    ['short text stays whole', hit('/a.md', 1, 'one two three', 4, 7), { before: 'one ', match: 'two', after: ' three' }],
    [
      'long text before keeps its last 40 characters',
      hit('/a.md', 1, `${'b'.repeat(10)}${'a'.repeat(40)}X`, 50, 51),
      { before: `…${'a'.repeat(40)}`, match: 'X', after: '' },
    ],
    [
      'long text after keeps its first 60 characters',
      hit('/a.md', 1, `X${'a'.repeat(60)}b`, 0, 1),
      { before: '', match: 'X', after: `${'a'.repeat(60)}…` },
    ],
    ['exactly 40 before is not cut', hit('/a.md', 1, `${'a'.repeat(40)}X`, 40, 41), { before: 'a'.repeat(40), match: 'X', after: '' }],
  ])('%s', (_what, given, expected) => expect(snippetOf(given)).toEqual(expected));
});

describe('pages', () => {
  it('counts pages of a hundred and writes their ranges', () => {
    expect([pageCount(0), pageCount(100), pageCount(101), pageCount(250)]).toEqual([0, 1, 2, 3]);
    expect([pageOf(0), pageOf(99), pageOf(100), pageOf(200)]).toEqual([0, 0, 1, 2]);
    expect(pageRangeText(0, 250)).toBe('1–100 / 250');
    expect(pageRangeText(2, 250)).toBe('201–250 / 250');
  });

  it('groups a page by file in order of appearance, with each hit’s index among all hits', () => {
    const hits = [
      ...Array.from({ length: 99 }, (_, i) => hit('/a.md', i + 1)),
      hit('/b.md', 1),
      hit('/b.md', 2),
      hit('/c.md', 1),
      hit('/b.md', 9),
    ];
    const first = pageGroups(hits, 0);
    expect(first.map((g) => [g.path, g.hits.length])).toEqual([
      ['/a.md', 99],
      ['/b.md', 1],
    ]);
    const second = pageGroups(hits, 1);
    expect(second.map((g) => [g.path, g.hits.map((h) => h.index)])).toEqual([
      ['/b.md', [100, 102]],
      ['/c.md', [101]],
    ]);
  });
});

describe('isValidPattern', () => {
  it.each([
    ['a(', false],
    ['a[', false],
    ['a.c', true],
    ['\\bword', true],
  ])('%s is valid: %s', (query, valid) => expect(isValidPattern(query)).toBe(valid));
});
