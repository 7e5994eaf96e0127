import { describe, expect, test } from 'vitest';

import { acceptedNumber } from './controls';

describe('number fields', () => {
  test.each([
    ['20', 12, 28, 20],
    ['12', 12, 28, 12],
    ['28', 12, 28, 28],
    ['50', 12, 28, undefined],
    ['5', 12, 28, undefined],
    ['11.99', 12, 28, undefined],
    ['', 12, 28, undefined],
    [' ', 12, 28, undefined],
    ['abc', 12, 28, undefined],
    ['1e1', 5, 30, 10],
    ['1.75', 1.4, 2.4, 1.75],
    ['2.45', 1.4, 2.4, undefined],
    ['Infinity', 0, Infinity, undefined],
  ] as const)('%j in %d–%d gives %s', (text, min, max, expected) => {
    expect(acceptedNumber(text, min, max)).toBe(expected);
  });
});
