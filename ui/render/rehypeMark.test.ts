import type { Root } from 'hast';
import rehypeStringify from 'rehype-stringify';
import remarkParse from 'remark-parse';
import remarkRehype from 'remark-rehype';
import { unified } from 'unified';
import { describe, expect, it } from 'vitest';
import { rehypeMark } from './rehypeMark';

async function mark(markdown: string): Promise<string> {
  const file = await unified()
    .use(remarkParse)
    .use(remarkRehype)
    .use(rehypeMark)
    .use(rehypeStringify)
    .process(markdown);
  return String(file);
}

describe('rehypeMark', () => {
  it.each([
    ['one mark', 'a ==b== c', '<p>a <mark>b</mark> c</p>'],
    ['two marks in a line', '==one== and ==two==', '<p><mark>one</mark> and <mark>two</mark></p>'],
    ['a whole text', '==all of it==', '<p><mark>all of it</mark></p>'],
    ['only the first word of a chain', '==first==second==', '<p><mark>first</mark>second==</p>'],
    ['no mark across an emphasis', '==a *b* c==', '<p>==a <em>b</em> c==</p>'],
    ['a mark inside an emphasis', '*x ==y== z*', '<p><em>x <mark>y</mark> z</em></p>'],
    ['no mark across a line break', '==one\ntwo==', '<p>==one\ntwo==</p>'],
    ['no mark in inline code', '`==x==`', '<p><code>==x==</code></p>'],
    ['no mark in a code block', '```\n==x==\n```', '<pre><code>==x==\n</code></pre>'],
    ['no mark around nothing', '====', '<p>====</p>'],
    ['no mark with an equals sign inside', '==a=b==', '<p>==a=b==</p>'],
    ['single equals signs stay', '=x=', '<p>=x=</p>'],
    ['text in a heading and a list', '# ==h==\n\n- ==li==', '<h1><mark>h</mark></h1>\n<ul>\n<li><mark>li</mark></li>\n</ul>'],
  ])('%s', async (_name, markdown, expected) => {
    expect(await mark(markdown)).toBe(expected);
  });

  it('produces a mark element with no attributes and one text child', async () => {
    const tree: Root = {
      type: 'root',
      children: [{ type: 'text', value: 'x ==y== z' }],
    };
    rehypeMark()(tree);
    expect(tree.children).toEqual([
      { type: 'text', value: 'x ' },
      { type: 'element', tagName: 'mark', properties: {}, children: [{ type: 'text', value: 'y' }] },
      { type: 'text', value: ' z' },
    ]);
  });

  it.each(['script', 'style', 'code', 'pre'])('does not enter %s elements', (tagName) => {
    const tree: Root = {
      type: 'root',
      children: [
        {
          type: 'element',
          tagName,
          properties: {},
          children: [{ type: 'element', tagName: 'span', properties: {}, children: [{ type: 'text', value: '==k==' }] }],
        },
      ],
    };
    const before = structuredClone(tree);
    rehypeMark()(tree);
    expect(tree).toEqual(before);
  });

  it('keeps an unmarked text node as the same object', () => {
    const text = { type: 'text' as const, value: 'a == b' };
    const tree: Root = { type: 'root', children: [text] };
    rehypeMark()(tree);
    expect(tree.children[0]).toBe(text);
  });
});
