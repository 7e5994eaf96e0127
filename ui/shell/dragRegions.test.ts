// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';

import { startsWindowDrag } from './dragRegions';

describe('startsWindowDrag', () => {
  document.body.innerHTML = `
    <div class="titlebar">
      <div id="centre" data-drag-region><span id="brand">Marlune</span><button id="inner">x</button>
        <span id="opt" data-no-drag>keep</span></div>
      <button id="close">×</button>
    </div>
    <div id="body"></div>`;
  it.each([
    ['the drag region itself', 'centre', true],
    ['text inside the region', 'brand', true],
    ['a button inside the region', 'inner', false],
    ['an element marked data-no-drag', 'opt', false],
    ['a window button outside the region', 'close', false],
    ['the document body', 'body', false],
  ])('%s → %s', (_what, id, expected) => {
    expect(startsWindowDrag(document.getElementById(id))).toBe(expected);
  });
});
