import { describe, expect, test } from 'vitest';

import { changedRange, commonPrefixLength, commonSuffixLength } from './editedText';

/** The same measures, one character at a time. */
function naiveRange(a: string, b: string) {
  let from = 0;
  while (from < a.length && from < b.length && a[from] === b[from]) from++;
  let suffix = 0;
  const max = Math.min(a.length, b.length) - from;
  while (suffix < max && a[a.length - 1 - suffix] === b[b.length - 1 - suffix]) suffix++;
  return { from, beforeTo: a.length - suffix, afterTo: b.length - suffix };
}

describe('changedRange', () => {
  test.each([
    ['', '', { from: 0, beforeTo: 0, afterTo: 0 }],
    ['abc', 'abc', { from: 3, beforeTo: 3, afterTo: 3 }],
    ['abc', 'abxc', { from: 2, beforeTo: 2, afterTo: 3 }],
    ['abxc', 'abc', { from: 2, beforeTo: 3, afterTo: 2 }],
    ['aaaa', 'aaaaa', { from: 4, beforeTo: 4, afterTo: 5 }],
    ['abc', 'xyz', { from: 0, beforeTo: 3, afterTo: 3 }],
    ['', 'new', { from: 0, beforeTo: 0, afterTo: 3 }],
  ])('of %j and %j', (a, b, range) => {
    expect(changedRange(a, b)).toEqual(range);
  });

  // Long texts cross the slices compared at once; the edit lands before, on and after their edges.
  const base = Array.from({ length: 200_000 }, (_, i) => String.fromCharCode(97 + ((i * 7) % 26))).join('');
  test.each([0, 1, 65_535, 65_536, 65_537, 131_072, 150_001, 199_999, 200_000])('finds an edit at %i of a long text', (at) => {
    for (const [removed, inserted] of [[0, 'Z'], [1, ''], [3, 'QQ']] as const) {
      const edited = base.slice(0, at) + inserted + base.slice(Math.min(base.length, at + removed));
      expect(changedRange(base, edited)).toEqual(naiveRange(base, edited));
    }
  });

  test('a common end never overlaps the common start', () => {
    expect(commonPrefixLength('abab', 'ab')).toBe(2);
    expect(commonSuffixLength('abab', 'ab', 0)).toBe(0);
    expect(changedRange('abab', 'ab')).toEqual({ from: 2, beforeTo: 4, afterTo: 2 });
  });
});
