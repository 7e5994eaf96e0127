import { describe, expect, it } from 'vitest';

import { readFrontMatter } from './frontMatterBlock';
import { activeHeadingLine, extractHeadings, findHeadingLine, tableOfContents } from './headings';

/** Level, text and line of each heading, as "2 Setup @3". */
const outline = (text: string) => extractHeadings(text).map((h) => `${h.level} ${h.text} @${h.line}`);
const anchors = (text: string) => extractHeadings(text).map((h) => h.anchor);

describe('heading recognition', () => {
  it.each([
    ['front matter with a key hides its lines', '---\ntitle: Notes\n# not\n---\n# Real\n', ['1 Real @5']],
    ['marker lines without a key are no block', '---\n---\n# One\n', ['2 --- @1', '1 One @3']],
    ['CRLF front matter', '---\r\ntitle: x\r\n---\r\n## Two\r\n', ['2 Two @4']],
    ['closing hashes go', '# Title #\n', ['1 Title @1']],
    ['emphasis, code and links are cleaned', '## *Big* `code` [link](http://x) ![img](a.png)\n', ['2 Big code link img @1']],
    ['setext level 1', 'Title\n=====\n', ['1 Title @1']],
    ['setext level 2', 'Sub\n---\n', ['2 Sub @1']],
    ['inside a backtick fence', '```\n# not\n```\n# yes\n', ['1 yes @4']],
    ['tildes do not close backticks', '```\n~~~\n# not\n```\n# yes\n', ['1 yes @5']],
    ['no space after the hashes', '#tag\n####### seven\n', []],
    ['an empty cleaned heading is dropped', '# **\n', []],
  ])('%s', (_what, text, expected) => {
    expect(outline(text)).toEqual(expected);
  });

  it.each([
    ['# Setup\n## Setup\n# Setup\n', ['setup', 'setup-1', 'setup-2']],
    ['# C++ & C#\n', ['c-c']],
    ['# 你好 世界\n', ['你好-世界']],
    ['# <b>Bold</b> words\n', ['bold-words']],
    ['# !!!\n', ['section']],
    ['# A -- B\n', ['a-b']],
  ])('anchors of %j', (text, expected) => {
    expect(anchors(text)).toEqual(expected);
  });
});

describe('front matter', () => {
  it('reads keys and strips one pair of quotes', () => {
    const block = readFrontMatter('---\ntitle: "Hello"\nauthor: \'Me\'\n---\nbody');
    expect(block).toEqual({ from: 0, to: 36, raw: 'title: "Hello"\nauthor: \'Me\'', data: { title: 'Hello', author: 'Me' } });
  });
  it('needs a closing line', () => {
    expect(readFrontMatter('---\ntitle: x\n')).toBeNull();
  });
});

describe('table of contents and anchors', () => {
  it('indents by level below the smallest', () => {
    expect(tableOfContents('## A\n### B\n## C\n')).toBe('- [A](#a)\n  - [B](#b)\n- [C](#c)');
    expect(tableOfContents('plain\n')).toBe('');
  });
  it('finds a heading by anchor or by text, decoding the anchor', () => {
    const text = '# Intro\n\n## 你好 世界\n';
    expect(findHeadingLine(text, encodeURIComponent('你好-世界'))).toBe(3);
    expect(findHeadingLine(text, 'Intro')).toBe(1);
    expect(findHeadingLine(text, 'missing')).toBeNull();
  });
  it('chooses the active heading from the cursor or the first visible line', () => {
    const headings = extractHeadings('# A\n\n## B\n\n## C\n');
    expect(activeHeadingLine(headings, 4, { first: 1, last: 10 })).toBe(3);
    expect(activeHeadingLine(headings, 1, { first: 5, last: 10 })).toBe(5);
    expect(activeHeadingLine(extractHeadings('\n# A\n'), 1, { first: 1, last: 1 })).toBe(2);
  });
});
