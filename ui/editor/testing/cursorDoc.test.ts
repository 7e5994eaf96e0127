import { describe, expect, test } from 'vitest';

import { markedDoc, parseCursorDoc, stateOf } from './cursorDoc';

describe('cursor documents', () => {
  test.each([
    ['ab|c', 'abc', 2, 2],
    ['a«bc»', 'abc', 1, 3],
    ['a»bc«', 'abc', 3, 1],
    ['«»x', 'x', 0, 0],
  ])('%s', (marked, doc, anchor, head) => {
    const parsed = parseCursorDoc(marked);
    expect(parsed.doc).toBe(doc);
    expect([parsed.selection.main.anchor, parsed.selection.main.head]).toEqual([anchor, head]);
    if (anchor !== head) expect(markedDoc(stateOf(marked))).toBe(marked);
  });

  test('a document without marks is refused', () => {
    expect(() => parseCursorDoc('abc')).toThrow(/no selection/);
  });
});
