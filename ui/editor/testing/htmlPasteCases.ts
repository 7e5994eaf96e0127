/**
 * HTML pastes and their Markdown, as [name, HTML, Markdown]: the conversion rules, and markup
 * whose tree only a parser of the HTML standard builds right. Both the page's conversion and
 * the worker's must give the Markdown shown.
 */
export const HTML_PASTE_CASES: Array<[string, string, string]> = [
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

/** Markup whose tree only a parser of the HTML standard builds right. */
export const HTML_PARSER_CASES: Array<[string, string, string]> = [
  ['unclosed paragraphs and items', '<p>one<p>two<ul><li>a<li>b</ul>', 'one\n\ntwo\n\n- a\n- b'],
  [
    "rows in an implied body, a nested table's rows counted too",
    '<table><tr><td>a<table><tr><td>in</td></tr></table></td></tr></table>',
    String.raw`| a\| in \|<br>\| --- \| |` + '\n| --- |\n| in |',
  ],
  ['upper-case tags and attributes', '<UL><LI><INPUT TYPE="CheckBox" CHECKED>done</LI></UL><A HREF="u">l</A>', '- [x] done\n[l](u)'],
  ['a link of a drawing keeps only its text', '<svg><a xlink:href="u"><text>text</text></a></svg>', 'text'],
  ['a template gives nothing', '<template><p>hidden</p></template><p>shown</p>', 'shown'],
  ['markup in noscript counts, as scripts do not run', '<noscript><b>x</b></noscript>', '**x**'],
  ['character references', '<p>a &amp; b &lt;c&gt; &copy;</p>', 'a & b <c> ©'],
  ['a code class list with several spaces', '<pre><code class="x  language-ts\tmore">let</code></pre>', '```ts\nlet\n```'],
];
