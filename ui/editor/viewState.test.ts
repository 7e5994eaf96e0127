import { describe, expect, test } from 'vitest';

import { clampViewState, parseViewState, scrollTopFor, viewStateAt, type BlockPosition } from './viewState';

/** Lines of the given heights, each `length` characters plus a line break. */
function blocks(heights: number[], length = 9) {
  const list: BlockPosition[] = [];
  let top = 0;
  heights.forEach((height, i) => {
    list.push({ from: i * (length + 1), top });
    top += height;
  });
  const atHeight = (h: number) => [...list].reverse().find((b) => b.top <= h) ?? list[0];
  const at = (pos: number) => [...list].reverse().find((b) => b.from <= pos) ?? list[0];
  return { atHeight, at };
}

describe('view state geometry', () => {
  const lines = blocks([20, 20, 60, 20, 20, 20, 20, 20]);
  const padding = 32;

  test.each([0, 10, 52, 100, 131, 180])('scroll top %s survives capture and restore', (top) => {
    const state = viewStateAt({ anchor: 3, head: 7 }, { top, left: 5 }, padding, lines.atHeight);
    expect(state.scrollOffset).toBeGreaterThanOrEqual(0);
    expect(scrollTopFor(state, padding, lines.at)).toBe(Math.max(top, padding));
    expect(state.scrollLeft).toBe(5);
  });

  test('the anchor is the block at the top of the viewport, the offset what is scrolled past it', () => {
    // 32 px padding, then lines 0–20, 20–40, 40–100: scroll top 100 is 68 px into the document.
    expect(viewStateAt({ anchor: 0, head: 0 }, { top: 100, left: 0 }, padding, lines.atHeight)).toEqual({
      anchor: 0,
      head: 0,
      scrollAnchor: 20,
      scrollOffset: 28,
      scrollLeft: 0,
    });
  });

  test('restoring after the lines above grew keeps the same line at the top', () => {
    const state = viewStateAt({ anchor: 0, head: 0 }, { top: 100, left: 0 }, padding, lines.atHeight);
    const taller = blocks([50, 50, 60, 20, 20, 20, 20, 20]);
    expect(scrollTopFor(state, padding, taller.at)).toBe(padding + 100 + 28);
  });
});

describe('parseViewState', () => {
  const good = { anchor: 1, head: 2, scrollAnchor: 0, scrollOffset: 1.5, scrollLeft: 0 };
  test.each([
    ['a complete record', good, good],
    ['a fractional offset', { ...good, anchor: 1.5 }, null],
    ['a negative scroll', { ...good, scrollOffset: -1 }, null],
    ['an infinite scroll', { ...good, scrollLeft: Infinity }, null],
    ['a missing field', { anchor: 1, head: 2, scrollAnchor: 0, scrollOffset: 0 }, null],
    ['a string', { ...good, head: '2' }, null],
    ['not an object', 'state', null],
    ['null', null, null],
  ])('%s', (_name, value, expected) => {
    expect(parseViewState(value)).toEqual(expected);
  });

  test('extra fields are dropped', () => {
    expect(parseViewState({ ...good, extra: 1 })).toEqual(good);
  });
});

test('clampViewState keeps offsets inside the document', () => {
  expect(clampViewState({ anchor: 50, head: -3, scrollAnchor: 12.7, scrollOffset: -4, scrollLeft: 3 }, 20)).toEqual({
    anchor: 20,
    head: 0,
    scrollAnchor: 12,
    scrollOffset: 0,
    scrollLeft: 3,
  });
});
