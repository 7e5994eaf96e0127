import { describe, expect, test } from 'vitest';

import { changedStretch } from './textReplacement';

describe('changedStretch', () => {
  // Applying the stretch to the text before must give the text after, and it must be the shortest.
  test.each<[string, string, { from: number; to: number; toAfter: number }]>([
    ['abc', 'abc', { from: 3, to: 3, toAfter: 3 }],
    ['one two three', 'one 2 three', { from: 4, to: 7, toAfter: 5 }],
    ['aaa', 'aa', { from: 2, to: 3, toAfter: 2 }],
    ['aa', 'aaaa', { from: 2, to: 2, toAfter: 4 }],
    ['', 'x', { from: 0, to: 0, toAfter: 1 }],
    ['x lorem y lorem z', 'x a y a z', { from: 2, to: 15, toAfter: 7 }],
    ['abab', 'ab', { from: 2, to: 4, toAfter: 2 }],
  ])('%j to %j', (before, after, expected) => {
    const stretch = changedStretch(before, after);
    expect(stretch).toEqual(expected);
    expect(before.slice(0, stretch.from) + after.slice(stretch.from, stretch.toAfter) + before.slice(stretch.to)).toBe(after);
  });
});
