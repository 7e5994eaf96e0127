import { describe, expect, test } from 'vitest';

import { rangesOverlap } from './previewBlocks';

describe('rangesOverlap', () => {
  test.each([
    [[0, 5], [5, 9], false],
    [[0, 5], [4, 9], true],
    [[3, 4], [0, 9], true],
    [[5, 5], [0, 5], true],
    [[5, 5], [6, 9], false],
    [[0, 0], [0, 0], true],
  ] as const)('%o and %o: %s', ([af, at], [bf, bt], expected) => {
    expect(rangesOverlap({ from: af, to: at }, { from: bf, to: bt })).toBe(expected);
    expect(rangesOverlap({ from: bf, to: bt }, { from: af, to: at })).toBe(expected);
  });
});
