import { describe, expect, it } from 'vitest';

import { frontMatterLines, frontMatterValue } from './frontMatter';

describe('frontMatterLines', () => {
  it.each([
    ['---\na: 1\nb: 2\n---\n# Body', ['a: 1', 'b: 2']],
    ['---  \r\na: 1\r\n---\r\nBody', ['a: 1']],
    ['---\n---\n', []],
    ['---\na: 1\n---', ['a: 1']],
    ['---\na: 1\n', null],
    ['# Title\n---\na: 1\n---\n', null],
    ['\n---\na: 1\n---\n', null],
    ['----\na: 1\n----\n', null],
    ['', null],
  ])('of %j is %j', (markdown, lines) => {
    expect(frontMatterLines(markdown)).toEqual(lines);
  });
});

describe('frontMatterValue', () => {
  it.each([
    ['---\ntitle: x\nlang: fr\n---\n', 'fr'],
    ['---\nlang:   de-AT   \n---\n', 'de-AT'],
    ['---\nlang: "ja"\n---\n', 'ja'],
    ["---\nlang: 'pt-BR' # the reader's language\n---\n", 'pt-BR'],
    ['---\nlang : es\n---\n', 'es'],
    ['---\nlang:\n---\n', null],
    ['---\nmeta:\n  lang: it\n---\n', null],
    ['---\nlanguage: it\n---\n', null],
    ['---\ntitle: x\n---\nlang: it\n', null],
    ['lang: it\n', null],
  ])('reads lang from %j as %j', (markdown, value) => {
    expect(frontMatterValue(markdown, 'lang')).toBe(value);
  });
});
