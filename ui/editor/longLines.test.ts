import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { ensureSyntaxTree } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { TreeFragment } from '@lezer/common';
import { describe, expect, test } from 'vitest';

import { editorExtensions } from './editorExtensions';
import { frontMatter } from './frontMatter';
import { LONG_LINE_LENGTH, longLineParagraphs, trimLongLineFragments } from './longLines';

/** The syntax tree of `doc` as the editor parses it, node names only. */
function tree(doc: string): string {
  const state = EditorState.create({
    doc,
    extensions: editorExtensions({
      settings: { mode: 'source', lineNumbers: false, wordWrap: true, tabSize: 2, spellCheck: false, readOnly: false, typewriter: false },
      isMac: false,
      toggleMode: () => {},
      callbacks: () => ({}),
    }),
  });
  return ensureSyntaxTree(state, state.doc.length, 60_000)!.toString();
}

/** Text of `length` characters with emphasis, a link and code at its start. */
function prose(length: number): string {
  const start = '*a* [b](c) `d` ';
  return start + 'w'.repeat(length - start.length);
}

const LONG = prose(LONG_LINE_LENGTH + 1);
const LIMIT = prose(LONG_LINE_LENGTH);
const INLINE = 'Emphasis(EmphasisMark,EmphasisMark),Link(LinkMark,LinkMark,LinkMark,URL,LinkMark),InlineCode(CodeMark,CodeMark)';

describe('long lines', () => {
  test.each([
    ['a line at the limit is parsed for inline syntax', LIMIT, `Document(Paragraph(${INLINE}))`],
    ['a longer line is a plain paragraph', LONG, 'Document(Paragraph)'],
    ['a long line ends the paragraph before it', `*short*\n${LONG}`, 'Document(Paragraph(Emphasis(EmphasisMark,EmphasisMark)),Paragraph)'],
    ['a paragraph after a long line is parsed', `${LONG}\n*short*`, 'Document(Paragraph,Paragraph(Emphasis(EmphasisMark,EmphasisMark)))'],
    ['a long list item stays in its list', `- ${LONG}`, 'Document(BulletList(ListItem(ListMark,Paragraph)))'],
    ['a long quoted line stays in its quote', `> ${LONG}`, 'Document(Blockquote(QuoteMark,Paragraph))'],
    ['a long line in fenced code stays code', '```\n' + LONG + '\n```', 'Document(FencedCode(CodeMark,CodeText,CodeMark))'],
  ])('%s', (_name, doc, expected) => {
    expect(tree(doc)).toBe(expected);
  });
});

describe('edits in long lines', () => {
  const parser = markdown({ base: markdownLanguage, extensions: [frontMatter, longLineParagraphs] }).language.parser;
  const doc = `# Title\n\n*short* text\n\n${LONG}\n\n- item\n- ${LONG}\n\nafter`;
  const inFirst = doc.indexOf(LONG) + 5000;
  const inItem = doc.lastIndexOf(LONG) + 5000;

  /** The previous tree's fragments after inserting `insert` at `at`, and the new text. */
  function edit(at: number, insert: string) {
    const next = doc.slice(0, at) + insert + doc.slice(at);
    const fragments = TreeFragment.applyChanges(TreeFragment.addTree(parser.parse(doc)), [
      { fromA: at, toA: at, fromB: at, toB: at + insert.length },
    ]);
    return { next, fragments };
  }

  test.each([
    ['in the middle of a long paragraph', inFirst, 'x', doc.indexOf(LONG)],
    ['in a long list item', inItem, 'x', doc.lastIndexOf(LONG)],
    ['splitting a long line in two', inFirst, '\n\n# Heading\n', doc.indexOf(LONG)],
    ['in a short paragraph', doc.indexOf('short'), 'x', null],
    ['on the line after a long line', doc.indexOf('\n\n- item') + 1, 'x', doc.indexOf(LONG)],
    ['after the blank line that follows a long line', doc.indexOf('- item'), 'x', null],
  ])('%s: the tree is the one a fresh parse gives, and reuse stops at the long line', (_name, at, insert, cutAt) => {
    const { next, fragments } = edit(at, insert);
    const trimmed = trimLongLineFragments(fragments);
    if (cutAt === null) expect(trimmed).toBe(fragments);
    else expect(trimmed.find((f) => f.openEnd && f.from < at)?.to).toBe(cutAt);
    expect(parser.parse(next, trimmed).toString()).toBe(parser.parse(next).toString());
  });

  test('a tree parsed up to the end of a long last line is not scanned back over', () => {
    const text = `*short*\n\n${LONG}\n`;
    const open = [new TreeFragment(0, text.length, parser.parse(text), 0, false, true)];
    const trimmed = trimLongLineFragments(open);
    expect(trimmed.map((f) => [f.from, f.to])).toEqual([[0, text.indexOf(LONG)]]);
    expect(parser.parse(text, trimmed).toString()).toBe(parser.parse(text).toString());
  });
});
