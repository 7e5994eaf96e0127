import { Text } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { exitPosition } from './blockExit';
import { proportionalPosition } from './widgetPosition';

describe('click placement in a widget', () => {
  const box = { left: 100, top: 50, width: 200, height: 40 };
  const range = { from: 10, to: 30 };
  test.each([
    // a position the view maps inside the range is used as it is
    [15, 100, 50, 15],
    // otherwise mostly by height, a little by width
    [null, 100, 50, 10],
    [null, 300, 90, 29],
    [null, 200, 70, 10 + Math.floor(20 * (0.82 * 0.5 + 0.18 * 0.5))],
    // the widget's ends are not inside it
    [10, 300, 90, 29],
  ])('mapped %s at (%i, %i) → %i', (mapped, x, y, expected) => {
    expect(proportionalPosition(range, mapped, box, x, y)).toBe(expected);
  });

  test('a widget without a size puts the cursor at its start', () => {
    expect(proportionalPosition(range, null, { left: 0, top: 0, width: 0, height: 0 }, 5, 5)).toBe(10);
  });
});

describe('leaving a block', () => {
  const doc = Text.of(['above', '```', 'code', '```', 'below']);
  const block = { from: 6, to: 18 };
  test.each([
    ['before', block, 5],
    ['after', block, 19],
    ['before', { from: 0, to: 5 }, 0],
    ['after', { from: 20, to: 25 }, 25],
  ] as const)('%s %j → %i', (side, range, expected) => {
    expect(exitPosition(doc, range, side)).toBe(expected);
  });
});
