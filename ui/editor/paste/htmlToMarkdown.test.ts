// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';

import { htmlToMarkdown } from './htmlToMarkdown';
import { parsedHtmlToMarkdown } from './parsedHtmlToMarkdown';
import { sameText } from './pasteDrop';
import { HTML_PARSER_CASES, HTML_PASTE_CASES } from '../testing/htmlPasteCases';

describe('HTML to Markdown', () => {
  it.each(HTML_PASTE_CASES)('%s', (_name, html, markdown) => {
    expect(htmlToMarkdown(html)).toBe(markdown);
  });
});

describe('HTML to Markdown in a worker, without the page', () => {
  it.each([...HTML_PASTE_CASES, ...HTML_PARSER_CASES])('%s', (_name, html, markdown) => {
    expect(parsedHtmlToMarkdown(html)).toBe(markdown);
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
