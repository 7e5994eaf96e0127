import { describe, expect, it } from 'vitest';
import {
  BLOCK_HTML_TAGS,
  DROPPED_HTML_TAGS,
  HTML_DIMENSION_PATTERN,
  INLINE_HTML_TAGS,
  sanitizeUrl,
} from './htmlPolicy';

describe('sanitizeUrl', () => {
  it.each([
    // [url, kind, expected]
    ['https://example.com/a?b#c', 'link', 'https://example.com/a?b#c'],
    ['http://example.com', 'image', 'http://example.com'],
    ['  https://example.com  ', 'link', 'https://example.com'],
    ['mailto:someone@example.com', 'link', 'mailto:someone@example.com'],
    ['MAILTO:someone@example.com', 'link', 'MAILTO:someone@example.com'],
    ['HTTPS://EXAMPLE.COM', 'image', 'HTTPS://EXAMPLE.COM'],
    ['//cdn.example.com/a.png', 'image', 'https://cdn.example.com/a.png'],
    ['//cdn.example.com/page', 'link', 'https://cdn.example.com/page'],
    ['images/my picture.png', 'image', 'images/my picture.png'],
    ['./a.png', 'image', './a.png'],
    ['/abs/a.png', 'image', '/abs/a.png'],
    ['#section-2', 'link', '#section-2'],
    ['?page=2', 'link', '?page=2'],
    ['notes.md', 'other', 'notes.md'],
    ['a/b:c', 'link', 'a/b:c'],
  ])('accepts %j as %s', (url, kind, expected) => {
    expect(sanitizeUrl(url, kind)).toBe(expected);
  });

  it.each([
    ['', 'link'],
    ['   ', 'image'],
    ['javascript:alert(1)', 'link'],
    ['JavaScript:alert(1)', 'link'],
    ['JAVASCRIPT:alert(1)', 'link'],
    ['  javascript:alert(1)  ', 'link'],
    ['java script:alert(1)', 'link'],
    ['jav ascr ipt:alert(1)', 'link'],
    ['java\tscript:alert(1)', 'link'],
    ['java\nscript:alert(1)', 'link'],
    ['https://example.com/a\tb', 'link'],
    ['https://example.com/a\nb', 'link'],
    ['https://exa\u0000mple.com', 'link'],
    ['https://example.com/\u007f', 'link'],
    ['https:\\\\example.com', 'link'],
    ['vbscript:msgbox(1)', 'link'],
    ['data:text/html,<script>alert(1)</script>', 'link'],
    ['data:image/png;base64,AAAA', 'image'],
    ['mailto:someone@example.com', 'image'],
    ['irc://irc.example.com/channel', 'link'],
    ['file:///etc/passwd', 'image'],
    ['ftp://example.com/a.png', 'image'],
    ['blob:https://example.com/1', 'image'],
  ])('refuses %j as %s', (url, kind) => {
    expect(sanitizeUrl(url, kind)).toBeUndefined();
  });
});

describe('tag lists', () => {
  it('keep the three lists apart and lower-case', () => {
    const all = [...INLINE_HTML_TAGS, ...BLOCK_HTML_TAGS, ...DROPPED_HTML_TAGS];
    expect(new Set(all).size).toBe(all.length);
    expect(all.every((tag) => tag === tag.toLowerCase())).toBe(true);
    expect([INLINE_HTML_TAGS.length, BLOCK_HTML_TAGS.length, DROPPED_HTML_TAGS.length]).toEqual([17, 29, 13]);
  });

  it.each([
    ['1', true],
    ['640', true],
    ['9999', true],
    ['10000', false],
    ['', false],
    ['50%', false],
    ['100px', false],
    ['-5', false],
    ['+5', false],
    ['1.5', false],
    ['12\n', false],
  ])('dimension %j is acceptable: %s', (value, ok) => {
    expect(HTML_DIMENSION_PATTERN.test(value)).toBe(ok);
  });
});
