/** The GitHub extensions through the export pipeline. */
import { describe, expect, it } from 'vitest';
import { markdownToBodyHtml } from './markdownPipeline';
import { elementsOf, normaliseHtml, parseFragment } from './testing/html';

describe('GitHub extensions', () => {
  it.each([
    [
      'table with column alignment',
      '| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 | 3 |',
      '<table><thead><tr><th align="left">a</th><th align="center">b</th><th align="right">c</th></tr></thead>' +
        '<tbody><tr><td align="left">1</td><td align="center">2</td><td align="right">3</td></tr></tbody></table>',
    ],
    [
      'escaped pipe inside a table cell',
      '| a |\n|---|\n| `x \\| y` |',
      '<table><thead><tr><th>a</th></tr></thead><tbody><tr><td><code>x | y</code></td></tr></tbody></table>',
    ],
    ['a pipe without delimiter row is no table', 'not | a table', '<p>not | a table</p>'],
    ['strikethrough with one and two tildes', '~one~ and ~~two~~', '<p><del>one</del> and <del>two</del></p>'],
    ['three tildes are no strikethrough', 'x ~~~three~~~', '<p>x ~~~three~~~</p>'],
    [
      'task list items',
      '- [ ] todo\n- [x] done\n- plain',
      '<ul class="contains-task-list"><li class="task-list-item"><input type="checkbox" disabled> todo</li>' +
        '<li class="task-list-item"><input type="checkbox" checked disabled> done</li><li>plain</li></ul>',
    ],
    [
      'ordered task list',
      '1. [x] numbered',
      '<ol class="contains-task-list"><li class="task-list-item"><input type="checkbox" checked disabled> numbered</li></ol>',
    ],
    ['bare www address', 'visit www.example.com now', '<p>visit <a href="http://www.example.com">www.example.com</a> now</p>'],
    [
      'bare URL without its trailing full stop',
      'see https://example.com/path?q=1.',
      '<p>see <a href="https://example.com/path?q=1">https://example.com/path?q=1</a>.</p>',
    ],
    ['bare e-mail address', 'mail me@example.com please', '<p>mail <a href="mailto:me@example.com">me@example.com</a> please</p>'],
    ['a bare script URL is no link', 'javascript:alert(1) here', '<p>javascript:alert(1) here</p>'],
    ['an unused footnote definition is dropped', 'Text.\n\n[^x]: never used', '<p>Text.</p>'],
  ])('%s', async (_name, markdown, expected) => {
    expect(normaliseHtml(await markdownToBodyHtml(markdown))).toBe(normaliseHtml(expected));
  });

  it('numbers footnotes in order of reference and links both ways', async () => {
    const html = await markdownToBodyHtml('Text[^b] and again[^a].\n\n[^a]: First **a**.\n[^b]: Then b.');
    const elements = elementsOf(parseFragment(html));
    const ids = new Set(elements.map((element) => element.properties.id).filter(Boolean));

    const references = elements.filter((element) => element.properties.dataFootnoteRef !== undefined);
    expect(references.map((a) => [a.properties.href, (a.children[0] as { value: string }).value])).toEqual([
      ['#user-content-fn-b', '1'],
      ['#user-content-fn-a', '2'],
    ]);
    const backReferences = elements.filter((element) => element.properties.dataFootnoteBackref !== undefined);
    expect(backReferences).toHaveLength(2);

    // Every footnote link lands on an element of the document.
    for (const link of [...references, ...backReferences]) {
      expect(ids).toContain(String(link.properties.href).slice(1));
    }
    const section = elements.find((element) => element.tagName === 'section');
    expect(section?.properties.className).toEqual(['footnotes']);
    expect(html).toContain('<strong>a</strong>');
  });
});
