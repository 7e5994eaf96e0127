import { describe, expect, it } from 'vitest';

import { ROW_HEIGHT, rowWindow, scrollForRow } from './rowWindow';

describe('row window', () => {
  it.each([
    ['a short list is drawn whole', 10, 0, 600, { first: 0, end: 10 }],
    ['a long list at its top', 5000, 0, 520, { first: 0, end: 40 }],
    ['scrolled 100 rows down', 5000, -100 * ROW_HEIGHT, 520, { first: 80, end: 140 }],
    ['a list far below the view', 5000, 2000, 520, { first: 0, end: 0 }],
  ])('%s', (_what, count, top, height, expected) => {
    expect(rowWindow(count, top, height)).toEqual(expected);
  });

  it('scrolls to the nearest edge only when the row is out of view', () => {
    expect(scrollForRow(10, 40, 0, 520)).toBe(0);
    expect(scrollForRow(100, 40, 0, 520)).toBe(40 + 101 * ROW_HEIGHT - 520);
    expect(scrollForRow(2, 40, 2000, 520)).toBe(40 + 2 * ROW_HEIGHT);
  });
});
