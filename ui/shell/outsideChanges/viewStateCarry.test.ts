import { describe, expect, it } from 'vitest';

import { carryViewState } from './viewStateCarry';

/** The cursor offset written as "|" in `before`, carried into `after`, written back as "|". */
function carried(before: string, after: string): string {
  const at = before.indexOf('|');
  const old = before.replace('|', '');
  const { head } = carryViewState({ anchor: at, head: at, scrollAnchor: 0, scrollOffset: 0, scrollLeft: 0 }, old, after);
  return `${after.slice(0, head)}|${after.slice(head)}`;
}

describe('carrying the cursor over a reload', () => {
  it.each([
    ['before the change stays', 'a|b\ncd\n', 'ab\ncd and more\n', 'a|b\ncd and more\n'],
    ['after the change moves with the text', 'ab\ncd\nef|\n', 'ab\nXYZ cd\nef\n', 'ab\nXYZ cd\nef|\n'],
    ['after a deletion moves back', 'ab\ncd\nef|\n', 'ab\nef\n', 'ab\nef|\n'],
    ['inside a replaced span goes no further than its new end', 'ab\nlong |line\nz', 'ab\nx\nz', 'ab\nx|\nz'],
    ['inside a replaced span that grew stays', 'ab\nc|d\nz', 'ab\nc0123456789\nz', 'ab\nc|0123456789\nz'],
    ['past the end of a shorter text is limited', 'abcdef|', 'abc', 'abc|'],
    ['in an unchanged text stays', 'one\ntw|o\n', 'one\ntwo\n', 'one\ntw|o\n'],
    // "aaa" → "aaaa": the common prefix is the whole old text, so the suffix is empty.
    ['before a prefix that covers the old text stays', 'aa|a', 'aaaa', 'aa|aa'],
  ])('a cursor %s', (_case, before, after, expected) => {
    expect(carried(before, after)).toBe(expected);
  });

  it('compares with LF line endings, so a change of line endings alone moves nothing', () => {
    const state = { anchor: 6, head: 8, scrollAnchor: 4, scrollOffset: 12.5, scrollLeft: 3 };
    expect(carryViewState(state, 'ab\ncd\nef\n', 'ab\r\ncd\r\nef\r\n')).toEqual(state);
    expect(carryViewState(state, 'ab\rcd\nef\n', 'ab\ncd\nef\n')).toEqual(state);
  });

  it('maps anchor, head and scroll anchor alike and keeps the scroll pixels', () => {
    const state = { anchor: 1, head: 9, scrollAnchor: 6, scrollOffset: 40, scrollLeft: 7 };
    expect(carryViewState(state, 'ab\ncd\nef\n', 'ab\n\n\ncd\nef\n')).toEqual({
      anchor: 1,
      head: 11,
      scrollAnchor: 8,
      scrollOffset: 40,
      scrollLeft: 7,
    });
  });
});
