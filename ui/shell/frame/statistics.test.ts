import { describe, expect, test } from 'vitest';

import { countsAfterEdit, documentStatistics, textCounts } from './statistics';

describe('documentStatistics', () => {
  test.each([
    // text, language, words, chars, lines, readMin
    ['中文 word', 'zh', 3, 7, 1, 1],
    ['  ', 'en', 0, 2, 1, 1],
    ['', 'zh', 0, 0, 1, 1],
    ['中'.repeat(401), 'zh', 401, 401, 1, 2],
    ['中'.repeat(401), 'en', 401, 401, 1, 3],
    ['one two\nthree', 'en', 3, 13, 2, 1],
    ['a\n\n', 'en', 1, 3, 3, 1],
    ['abc中def', 'en', 3, 7, 1, 1],
    ['かな 한국 丽', 'en', 5, 7, 1, 1],
    ['\t x-y , z \n', 'en', 2, 11, 2, 1],
    ['😀 ok', 'en', 2, 5, 1, 1],
    ['a\u3000b\u00a0c', 'en', 3, 5, 1, 1],
    ['\u00a0\ufeff\u2028', 'en', 0, 3, 1, 1],
    ['한국어word', 'en', 4, 7, 1, 1],
    // Punctuation of any script is no word, neither as a CJK character nor as a token.
    ['中文，测试。', 'en', 4, 6, 1, 1],
    ['「引用」：好！', 'zh', 3, 7, 1, 1],
    ['Hello, world! — ... ?', 'en', 2, 21, 1, 1],
    ['# Title\n- item', 'en', 2, 14, 2, 1],
    ['ア・イ ゠', 'en', 2, 5, 1, 1],
    ['don\'t stop-here', 'en', 2, 15, 1, 1],
    ['\u{1039F} \u{1039F}a', 'en', 1, 6, 1, 1],
  ] as const)('%j (%s)', (text, language, words, chars, lines, readMin) => {
    expect(documentStatistics(text, language)).toEqual({ words, chars, lines, readMin });
  });

  test('reading time follows the language rate', () => {
    const text = 'word '.repeat(401);
    expect(documentStatistics(text, 'en').readMin).toBe(3);
    expect(documentStatistics(text, 'zh').readMin).toBe(2);
  });
});

describe('countsAfterEdit', () => {
  /** The counts of `after` carried over from `before`, beside the counts of `after` itself. */
  const carried = (before: string, after: string) => countsAfterEdit(before, textCounts(before), after);

  test.each([
    // before, after
    ['one two three', 'one twoo three'],
    ['one two three', 'one tw o three'],
    ['one two three', 'one twothree'],
    ['one two three', 'onetwothree'],
    ['one two', 'one two '],
    ['one two', ' one two'],
    ['one', ''],
    ['', 'one'],
    ['ab中cd', 'abcd'],
    ['ab中cd', 'ab中中cd'],
    ['abcd', 'ab中cd'],
    ['中文', '中x文'],
    ['a\nb\nc', 'a\nbc'],
    ['a\nb', 'a\n\n\nb'],
    ['word', 'sword'],
    ['word', 'words'],
    ['x y', 'x\u3000y'],
    ['first line\nsecond line', 'second line'],
  ])('%j edited to %j', (before, after) => {
    expect(carried(before, after)).toEqual(textCounts(after));
  });

  test('random edits of a long mixed text keep the counts of a full count', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 1664525 + 1013904223) >>> 0) / 0x100000000);
    const pieces = ['word', ' ', '\n', '中', 'x', '  ', 'ab-cd', '\t', 'é'];
    const piece = () => pieces[Math.floor(random() * pieces.length)];
    let text = Array.from({ length: 40_000 }, piece).join('');
    let counts = textCounts(text);
    for (let i = 0; i < 200; i++) {
      const at = Math.floor(random() * text.length);
      const removed = Math.floor(random() * 4);
      const edited = text.slice(0, at) + (random() < 0.6 ? piece() : '') + text.slice(at + removed);
      counts = countsAfterEdit(text, counts, edited);
      text = edited;
      expect(counts).toEqual(textCounts(text));
    }
  });
});
