import { EditorState } from '@codemirror/state';
import { describe, expect, test, vi } from 'vitest';

import type { LineBreak } from './lineBreaks';
import { documentText, documentTextAfter } from './textCache';

test('the text of a snapshot is built once and follows changes', () => {
  const state = EditorState.create({ doc: 'one\ntwo' });
  const toString = vi.spyOn(state.doc, 'toString');
  expect(documentText(state)).toBe('one\ntwo');
  expect(documentText(state.doc)).toBe('one\ntwo');
  expect(toString).toHaveBeenCalledTimes(1);
  const next = state.update({ changes: { from: 0, insert: '0' } }).state;
  expect(documentText(next)).toBe('0one\ntwo');
});

describe('the text after an edit', () => {
  const BREAKS: LineBreak[] = ['\n', '\r\n', '\r'];

  // Random edits (insertions, deletions and replacements, with and without line breaks,
  // several per transaction) on a many-line document: the spliced string always equals
  // the one built from the document's lines.
  test.each(BREAKS.map((b) => [JSON.stringify(b), b] as const))('follows random edits exactly (%s)', (_name, lineBreak) => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    const pieces = ['a', 'bc', '\n', 'x\ny', '\n\n', '', 'long line text'];
    let state = EditorState.create({ doc: Array.from({ length: 40 }, (_, i) => `line ${i}`).join('\n') });
    documentText(state, lineBreak);
    for (let round = 0; round < 300; round++) {
      const length = state.doc.length;
      const edits = [];
      let at = 0;
      for (let k = random(3) + 1; k > 0 && at <= length; k--) {
        const from = Math.min(length, at + random(20));
        const to = Math.min(length, from + random(6));
        edits.push({ from, to, insert: pieces[random(pieces.length)] });
        at = to + 1;
      }
      const update = state.update({ changes: edits });
      const spliced = documentTextAfter(state.doc, update.changes, update.state.doc, lineBreak);
      expect(spliced).toBe(update.state.doc.sliceString(0, update.state.doc.length, lineBreak));
      state = update.state;
    }
  });

  test('builds the whole text when the text before is not known', () => {
    const state = EditorState.create({ doc: 'a\nb' });
    const update = state.update({ changes: { from: 1, insert: '!' } });
    expect(documentTextAfter(state.doc, update.changes, update.state.doc, '\r\n')).toBe('a!\r\nb');
  });
});
