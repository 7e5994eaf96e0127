import { describe, expect, test } from 'vitest';

import { placeAtPoint, placeDropdown, placeSubmenu } from './menuPlacement';

const WINDOW = { width: 1080, height: 720 };
const box = (left: number, top: number, width: number, height: number) => ({ left, top, right: left + width, bottom: top + height });

describe('placeSubmenu', () => {
  test.each([
    ['opens right of its row, first entry level with the row', box(100, 200, 240, 28), { width: 220, height: 300 }, { x: 340, y: 195 }],
    ['flips left when only the left has room', box(700, 200, 240, 28), { width: 220, height: 300 }, { x: 480, y: 195 }],
    ['stays on the right, moved in, when neither side has room', box(10, 200, 1000, 28), { width: 220, height: 300 }, { x: 856, y: 195 }],
    // The Table Edit submenu near the bottom of a 720 px window rises to end 4 px above it.
    ['rises to end above the bottom edge', box(100, 600, 240, 28), { width: 220, height: 380 }, { x: 340, y: 336 }],
    ['gets the room as height and scrolls when taller than the window', box(100, 300, 240, 28), { width: 220, height: 900 }, { x: 340, y: 4, maxHeight: 712 }],
  ])('%s', (_name, row, size, expected) => {
    expect(placeSubmenu(row, size, WINDOW)).toEqual(expected);
  });
});

describe('placeDropdown', () => {
  test.each([
    ['opens below its title', box(40, 4, 60, 24), { width: 240, height: 400 }, { x: 40, y: 30 }],
    ['moves left at the right edge', box(1000, 4, 60, 24), { width: 240, height: 400 }, { x: 836, y: 30 }],
    ['scrolls when taller than the room below', box(40, 4, 60, 24), { width: 240, height: 800 }, { x: 40, y: 30, maxHeight: 686 }],
  ])('%s', (_name, title, size, expected) => {
    expect(placeDropdown(title, size, WINDOW)).toEqual(expected);
  });
});

describe('placeAtPoint', () => {
  test.each([
    [30, 40, 100, 50, { x: 30, y: 40 }],
    [780, 590, 100, 50, { x: 696, y: 546 }],
    [10, 10, 900, 700, { x: 4, y: 4, maxHeight: 592 }],
  ])('at %i,%i a %ix%i menu in 800x600 goes to %j', (x, y, width, height, expected) => {
    expect(placeAtPoint(x, y, { width, height }, { width: 800, height: 600 })).toEqual(expected);
  });
});
