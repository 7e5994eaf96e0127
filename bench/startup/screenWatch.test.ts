import { describe, expect, test } from 'vitest';

import { isIndicator, lastDrawn, type Change } from './screenWatch';

/** Changes written as "at:WxH+X+Y". */
const changes = (...list: string[]): Change[] =>
  list.map((text) => {
    const [, at, width, height, x, y] = /^(\d+):(\d+)x(\d+)\+(\d+)\+(\d+)$/.exec(text)!.map(Number);
    return { at, width, height, x, y };
  });

describe('which pixel changes count as drawing', () => {
  test.each([
    ['a scrollbar fading after the page was drawn', ['100:1080x720+0+0', '240:3x64+1074+75', '380:3x64+1074+75', '520:3x64+1074+75'], 100],
    ['a caret blinking', ['100:1080x720+0+0', '600:2x20+300+100', '1100:2x20+300+100'], 100],
    ['a narrow strip drawn once, late', ['100:1080x720+0+0', '900:3x64+1074+75'], 900],
    ['a narrow strip drawn twice in different places', ['100:1080x720+0+0', '500:3x64+1074+75', '900:3x70+1074+75'], 900],
    ['a wide box repainted in place', ['100:1080x720+0+0', '500:40x20+10+10', '900:40x20+10+10'], 900],
    ['a late repaint after a fade', ['100:1080x720+0+0', '240:3x64+1074+75', '380:3x64+1074+75', '700:200x30+0+690'], 700],
  ])('%s', (_case, list, expected) => {
    expect(lastDrawn(changes(...list), 0)).toBe(expected);
  });

  test('only changes after the launch count', () => {
    expect(lastDrawn(changes('100:1080x720+0+0', '240:3x64+1074+75', '380:3x64+1074+75'), 150)).toBe(0);
    expect(isIndicator(changes('100:1080x720+0+0', '240:3x64+1074+75', '380:3x64+1074+75'), 0)).toBe(false);
  });
});
