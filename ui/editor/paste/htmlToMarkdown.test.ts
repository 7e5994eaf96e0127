// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';

import { htmlToMarkdown } from './htmlToMarkdown';
import { sameText } from './pasteDrop';

const CASES: Array<[string, string, string]> = [
  ['a paragraph with a bold word', '<p>One <b>bold</b> word</p>', 'One **bold** word'],
  ['marks', '<em>a</em><i>b</i><del>c</del><s>d</s><mark>e</mark><strong>f</strong>', '*a**b*~~c~~~~d~~==e==**f**'],
  ['tags kept as HTML', '<u>u</u><sup>2</sup><sub>i</sub><kbd>Ctrl</kbd>', '<u>u</u><sup>2</sup><sub>i</sub><kbd>Ctrl</kbd>'],
  ['headings and paragraphs', '<h2> Title </h2><div>one</div><p>two<br>three</p>', '## Title\n\none\n\ntwo\nthree'],
  ['text is not escaped', '<p>a*b_c</p>', 'a*b_c'],
  ['no-break spaces become spaces', '<p>One&nbsp;<b>bold</b>&nbsp;word</p>', 'One **bold** word'],
  ['inline code', '<code>a</code> <code>x`y</code> <code>`z</code>', '`a` ``x`y`` `` `z ``'],
  [
    'a code block with a language and a fence inside',
    '<pre><code class="hljs language-python">print(1)\n```\n\n</code></pre>',
    '````python\nprint(1)\n```\n````',
  ],
  ['a code block without a language', '<pre>plain</pre>', '```\nplain\n```'],
  ['links', '<a href="https://x.example">X</a> <a>bare</a>', '[X](https://x.example) bare'],
  ['images', '<img src="p.png" alt="P"><img alt="none">', '![P](p.png)'],
  [
    'a nested list',
    '<ul><li>one</li><li>two<ul><li>inner a</li><li>inner b</li></ul></li></ul>',
    '- one\n- two\n  - inner a\n  - inner b',
  ],
  ['an ordered list from its start', '<ol start="3"><li>c</li><li>d</li></ol>', '3. c\n4. d'],
  ['an ordered list with start 0 counts from 1', '<ol start="0"><li>a</li></ol>', '1. a'],
  [
    'task items',
    '<ul><li><input type="checkbox" checked> done</li><li><input type="checkbox"> todo<ul><li><input type="checkbox" checked>x</li></ul></li></ul>',
    '- [x] done\n- [ ] todo\n  - [x] x',
  ],
  ['an item of several lines', '<ol><li><p>first</p><p>second</p></li></ol>', '1. first\n   \n   second'],
  [
    'a table padded to its widest row',
    '<table><tr><th>a</th><th>b</th></tr><tr><td>1|2</td></tr><tr></tr><tr><td>x<br>y</td><td>z</td></tr></table>',
    '| a | b |\n| --- | --- |\n| 1\\|2 |  |\n| x<br>y | z |',
  ],
  ['a blockquote', '<blockquote><p>one</p><p>two</p></blockquote>', '> one\n> two'],
  ['a rule and dropped elements', '<p>a</p><hr><script>x()</script><style>p{}</style><input value="v"><!-- c -->', 'a\n\n---'],
  ['an item outside a list', '<li>loose</li>', 'loose'],
];

describe('HTML to Markdown', () => {
  it.each(CASES)('%s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });
});

describe('HTML that says no more than the plain text', () => {
  it.each([
    ['<div><span style="color:red">let</span>   x = 1;</div>', 'let x = 1;\n', true],
    ['<p>One <b>bold</b> word</p>', 'One bold word', false],
    ['<p>Hello <b>world</b></p>', 'Hello there', false],
    ['', 'text', false],
    ['<p>x</p>', '', false],
  ])('%s and %j: %s', (html, plain, same) => {
    expect(sameText(html, plain)).toBe(same);
  });
});
