import { markdown } from '@codemirror/lang-markdown';
import type { EditorState, TransactionSpec } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { markedDoc, stateOf } from '../testing/cursorDoc';
import { BLOCK_TEMPLATES, blockStartOf, insertBlock, insertTableOfContents, type BlockTemplateId } from './blockInsertion';
import { INLINE_MARKS, toggleMarks, type InlineMarkId } from './inlineMarks';
import { completeLinkUrl, imageMarkdown, insertInPlace, linkMarkdown } from './insertions';
import { LINE_MARKERS, setHeading, setLineMarker, stripLine, type LineMarkerId } from './lineKinds';

function run(marked: string, command: (state: EditorState) => TransactionSpec | null): string {
  const state = stateOf(marked, markdown());
  const spec = command(state);
  if (!spec) return marked;
  const tr = state.update(spec);
  expect(tr.isUserEvent('input.format')).toBe(true);
  return markedDoc(tr.state);
}

describe('inline marks', () => {
  test.each<[string, InlineMarkId, string, string]>([
    ['an empty selection gets both marks around the cursor', 'bold', 'a|b', 'a**|**b'],
    ['a second bold at once removes the empty pair', 'bold', 'a**|**b', 'a|b'],
    ['a word is wrapped and stays selected', 'bold', 'say «word» now', 'say **«word»** now'],
    ['marks right around the selection are removed', 'bold', 'say **«word»** now', 'say «word» now'],
    ['marks inside the selection are removed', 'bold', 'say «**word**» now', 'say «word» now'],
    ['a backward selection is wrapped', 'italic', 'x »y« z', 'x *«y»* z'],
    ['italic over selected bold leaves italic', 'italic', '«**b**»', '«*b*»'],
    ['strikethrough', 'strikethrough', '«gone»', '~~«gone»~~'],
    ['inline code', 'inlineCode', '«x = 1»', '`«x = 1»`'],
    ['highlight', 'highlight', '«hot»', '==«hot»=='],
    ['underline toggles off', 'underline', '<u>«u»</u>', '«u»'],
    ['superscript', 'superscript', 'x«2»', 'x<sup>«2»</sup>'],
    ['subscript', 'subscript', 'H«2»O', 'H<sub>«2»</sub>O'],
    ['CJK text', 'bold', '中«文字»好', '中**«文字»**好'],
    ['across lines', 'bold', '«one\ntwo»', '**«one\ntwo»**'],
    ['at the document start, no room for marks before', 'bold', '«a»**', '**«a»****'],
    ['at the document end', 'italic', 'end «x»', 'end *«x»*'],
    ['a selection shorter than both marks is wrapped', 'bold', '«**»', '**«**»**'],
  ])('%s', (_name, id, before, after) => {
    const [open, close] = INLINE_MARKS[id];
    expect(run(before, (state) => toggleMarks(state, open, close))).toBe(after);
  });
});

describe('line markers', () => {
  test.each<[string, LineMarkerId, string, string]>([
    ['a bullet on an empty line', 'bulletList', 'a\n|\nb', 'a\n- |\nb'],
    ['a cursor inside a rewritten line ends at its start', 'bulletList', 'ab|c', '|- abc'],
    ['numbered over the non-blank lines only', 'orderedList', '«one\n\ntwo»', '«1. one\n\n2. two»'],
    ['numbers taken away again', 'orderedList', '«1. one\n\n2. two»', '«one\n\ntwo»'],
    ['a bullet list becomes a task list', 'taskList', '«- a\n- b»', '«- [ ] a\n- [ ] b»'],
    ['a task line counts as a bullet (toggled off)', 'bulletList', '«- [x] a»', '«a»'],
    ['a heading line becomes a bullet', 'bulletList', '## |Title', '|- Title'],
    ['the indent is kept', 'bulletList', '  «x»', '  - x|'],
    ['quote off removes inner markers too', 'blockquote', '«> - a\n> # b»', '«a\nb»'],
    ['mixed lines are all marked', 'blockquote', '«> a\nb»', '«> a\n> b»'],
    ['CJK lines', 'orderedList', '«甲\n乙»', '«1. 甲\n2. 乙»'],
    ['a cursor at a line end stays at its end', 'blockquote', 'text|', '> text|'],
  ])('%s', (_name, id, before, after) => {
    expect(run(before, (state) => setLineMarker(state, LINE_MARKERS[id]))).toBe(after);
  });

  test('stripping removes each kind once, in order', () => {
    expect(stripLine('  > ## - [ ] x')).toEqual({ indent: '  ', content: 'x' });
    expect(stripLine('- - x')).toEqual({ indent: '', content: '- x' });
    expect(stripLine('> - [ ] x')).toEqual({ indent: '', content: 'x' });
    expect(stripLine('1) y')).toEqual({ indent: '', content: 'y' });
  });
});

describe('headings', () => {
  test.each<[string, number, string, string]>([
    ['a paragraph becomes a heading', 2, 'ti|tle', '|## title'],
    ['a level-3 heading becomes level 2', 2, '### |t', '|## t'],
    ['level 2 again toggles back to text', 2, '## |t', '|t'],
    ['paragraph removes any heading', 0, '#### |t', '|t'],
    ['every non-blank line of the selection', 1, '«a\n\nb»', '«# a\n\n# b»'],
    ['blank lines only: nothing', 3, 'a\n|\nb', 'a\n|\nb'],
    ['a list item becomes a heading', 1, '- |item', '|# item'],
    ['level 6, cursor at the line end stays there', 6, 'x|', '###### x|'],
  ])('%s', (_name, level, before, after) => {
    expect(run(before, (state) => setHeading(state, level))).toBe(after);
  });
});

describe('blocks', () => {
  test.each<[string, BlockTemplateId, string, string]>([
    ['a code block after a non-empty line, cursor inside', 'codeBlock', 'ab|cd\nnext', 'abcd\n\n```\n|\n```\nnext'],
    ['on an empty line, no blank line first', 'codeBlock', 'a\n|', 'a\n```\n|\n```'],
    ['a math block', 'mathBlock', '|', '$$\n|\n$$'],
    ['a rule', 'hr', 'x|', 'x\n\n---|'],
    ['a diagram, cursor after its arrow', 'mermaid', '|', '```mermaid\ngraph TD\n  A --> B|\n```'],
    ['a selection is not replaced', 'hr', '«sel»', 'sel\n\n---|'],
  ])('%s', (_name, id, before, after) => {
    expect(run(before, (state) => insertBlock(state, BLOCK_TEMPLATES[id]))).toBe(after);
    const state = stateOf(before);
    const next = state.update(insertBlock(state, BLOCK_TEMPLATES[id])).state;
    expect(next.doc.sliceString(blockStartOf(next, BLOCK_TEMPLATES[id])).startsWith(BLOCK_TEMPLATES[id].text)).toBe(true);
  });

  test('the table of contents indents by level above the smallest one', () => {
    const doc = '## Intro\n\n### Deep *part*\n\n## Intro\n\n|';
    expect(run(doc, insertTableOfContents)).toBe(
      '## Intro\n\n### Deep *part*\n\n## Intro\n\n- [Intro](#intro)\n  - [Deep part](#deep-part)\n- [Intro](#intro-1)|',
    );
  });

  test('no headings: no table of contents', () => {
    expect(insertTableOfContents(stateOf('plain|', markdown()))).toBeNull();
  });
});

describe('links and images', () => {
  test.each([
    [{ text: ' site ', url: ' https://a.b ' }, '[site](https://a.b)'],
    [{ text: '', url: 'https://a.b' }, '[https://a.b](https://a.b)'],
    [{ text: 'x', url: '   ' }, null],
  ])('link %o', (choice, expected) => {
    expect(linkMarkdown(choice)).toBe(expected);
  });

  test.each([
    [{ alt: ' a ', path: ' img.png ' }, '![ a ](img.png)'],
    [{ alt: 'a', path: '' }, null],
  ])('image %o', (choice, expected) => {
    expect(imageMarkdown(choice)).toBe(expected);
  });

  test.each([
    ['example.com/x', 'https://example.com/x'],
    ['/local/path', '/local/path'],
    ['mailto:me@x.org', 'mailto:me@x.org'],
    [' https://a ', 'https://a'],
    ['   ', ''],
  ])('the dialog completes %j to %j', (typed, url) => {
    expect(completeLinkUrl(typed)).toBe(url);
  });

  test('the link replaces the selection taken at the start, cursor after it', () => {
    const state = stateOf('see «here» now');
    const { from, to } = state.selection.main;
    expect(markedDoc(state.update(insertInPlace(state, { from, to }, '[here](u)')).state)).toBe('see [here](u)| now');
  });
});
