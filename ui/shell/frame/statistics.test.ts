import { describe, expect, test } from 'vitest';

import { documentStatistics } from './statistics';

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
