import { ensureSyntaxTree } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { editorExtensions } from './editorExtensions';
import { LONG_LINE_LENGTH } from './longLines';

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
