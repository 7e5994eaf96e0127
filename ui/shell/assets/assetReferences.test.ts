import { describe, expect, it } from 'vitest';

import { collectAssetReferences } from './assetReferences';

/** [case, text, references as "source → fileName"] */
const CASES: Array<[string, string, string[]]> = [
  ['an inline image', '![a](.marlune-assets/a.png)', ['.marlune-assets/a.png → a.png']],
  ['a leading ./', '![](./.marlune-assets/a.png)', ['./.marlune-assets/a.png → a.png']],
  ['another case and a backslash', '![](.Marlune-Assets\\a.png)', ['.Marlune-Assets\\a.png → a.png']],
  ['a sub-folder does not count', '![](.marlune-assets/sub/a.png)', []],
  ['the folder alone does not count', '![](.marlune-assets/)', []],
  ['.. does not count', '![](.marlune-assets/..)', []],
  ['another folder does not count', '![](images/a.png) ![](/abs/.marlune-assets/a.png)', []],
  ['a URL-encoded name', '![](.marlune-assets/my%20pic.png)', ['.marlune-assets/my%20pic.png → my pic.png']],
  ['a bad escape keeps the raw text', '![](.marlune-assets/100%.png)', ['.marlune-assets/100%.png → 100%.png']],
  ['angle brackets and a title', '![a](< .marlune-assets/a b.png > "t")', [' .marlune-assets/a b.png  → a b.png']],
  ['a title in single quotes', "![a](.marlune-assets/a.png 'title')", ['.marlune-assets/a.png → a.png']],
  ['each source once', '![](.marlune-assets/a.png)\n![x](.marlune-assets/a.png)', ['.marlune-assets/a.png → a.png']],
  ['two spellings are two sources', '![](.marlune-assets/a.png) ![](./.marlune-assets/a.png)', ['.marlune-assets/a.png → a.png', './.marlune-assets/a.png → a.png']],
  [
    'a reference image through a normalised label',
    '![pic][My  Label]\n\n[my label]: .marlune-assets/r.png "t"',
    ['.marlune-assets/r.png → r.png'],
  ],
  ['a collapsed reference uses the alt text', '![Logo][]\n\n   [logo]: <.marlune-assets/l.png>', ['.marlune-assets/l.png → l.png']],
  ['a shortcut reference', '![logo]\n\n[logo]: .marlune-assets/l.png (title)', ['.marlune-assets/l.png → l.png']],
  ['a definition without an image does not count', '[logo]: .marlune-assets/l.png', []],
  ['a definition indented four spaces is code', '![logo]\n\n    [logo]: .marlune-assets/l.png', []],
  ['a definition with trailing text is none', '![logo]\n\n[logo]: .marlune-assets/l.png words', []],
  ['an HTML image in any case', '<IMG alt="x" SRC=\'.marlune-assets/h.png\'>', ['.marlune-assets/h.png → h.png']],
  ['a link is not an image', '[a](.marlune-assets/a.png)', []],
];

describe('asset references', () => {
  it.each(CASES)('%s', (_name, text, expected) => {
    expect(collectAssetReferences(text).map((r) => `${r.source} → ${r.fileName}`)).toEqual(expected);
  });
});
