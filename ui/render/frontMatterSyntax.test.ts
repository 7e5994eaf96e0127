import { describe, expect, it } from 'vitest';
import { convertToBodyHtml } from './exportProcessor';

// A blank line before a document keeps its first line from opening front matter.
const withoutFrontMatter = (markdown: string) => convertToBodyHtml(`\n${markdown}`);

describe('a document opened by a --- line that is never closed', () => {
  it.each([
    ['a block quote', '---\n\n> quote'],
    ['a list', '---\n\n- a\n- b\n'],
    ['text, then a quote and a numbered list', '---\ntitle: x\n\n> q\n\n1. one\n2. two\n'],
    ['a line of dots that is not alone on its line', '---\na: 1\n... more\n\n> q\n'],
    ['CRLF line ends', '---\r\n\r\n> quote\r\n'],
  ])('renders %s as it would without the --- line opening it', async (_name, markdown) => {
    expect(await convertToBodyHtml(markdown)).toBe(await withoutFrontMatter(markdown));
  });

  it('still renders the --- line as a rule before the quote', async () => {
    expect(await convertToBodyHtml('---\n\n> quote')).toBe('<hr>\n<blockquote>\n<p>quote</p>\n</blockquote>');
  });
});

describe('closed front matter', () => {
  it.each([
    ['closed by dashes', '---\na: 1\n---\n\n> q\n- item\n'],
    ['closed by dots', '---\na: 1\n...\n\n> q\n- item\n'],
    ['closed by dots, trailing blanks', '---  \na: 1\n...\t\n\n> q\n- item\n'],
    ['dashes after an earlier dots line', '---\na: 1\n...\nb: 2\n---\n\n> q\n- item\n'],
  ])('%s: hidden, and the body keeps its quotes and lists', async (_name, markdown) => {
    expect(await convertToBodyHtml(markdown)).toBe('<blockquote>\n<p>q</p>\n</blockquote>\n<ul>\n<li>item</li>\n</ul>');
  });
});
