import { EditorState } from '@codemirror/state';
import { describe, expect, test, vi } from 'vitest';

import { keptLineBreaks, lineBreaksField, lineBreaksOf, type LineBreak } from './lineBreaks';
import { documentText, documentTextAfter } from './textCache';

test('the text of a snapshot is built once and follows changes', () => {
  const state = EditorState.create({ doc: 'one\ntwo' });
  const build = vi.spyOn(state.doc, 'sliceString');
  expect(documentText(state)).toBe('one\ntwo');
  expect(documentText(state.doc)).toBe('one\ntwo');
  expect(build).toHaveBeenCalledTimes(1);
  const next = state.update({ changes: { from: 0, insert: '0' } }).state;
  expect(documentText(next)).toBe('0one\ntwo');
});

describe('the text after an edit', () => {
  const BREAKS: LineBreak[] = ['\n', '\r\n', '\r'];

  /** Random edits (insertions, deletions and replacements, with and without line breaks, several per transaction). */
  function randomEdits(seed: number) {
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      // The low bits of this generator repeat in short cycles; the high ones do not.
      return (seed >>> 12) % n;
    };
    const pieces = ['a', 'bc', '\n', 'x\ny', '\n\n', '', 'long line text', '\nz'];
    return (state: EditorState) => {
      const { doc } = state;
      const edits = [];
      let at = 0;
      for (let k = random(3) + 1; k > 0 && at <= doc.length; k--) {
        let from = Math.min(doc.length, at + random(Math.ceil(doc.length / 3) + 1));
        // Often at a line's end, where typed line breaks meet the line's own.
        if (random(2)) from = doc.lineAt(from).to;
        const to = Math.min(doc.length, from + random(6));
        edits.push({ from, to, insert: pieces[random(pieces.length)] });
        at = to + 1;
      }
      return state.update({ changes: edits });
    };
  }

  // On a many-line document the spliced string always equals the one built from the lines.
  test.each(BREAKS.map((b) => [JSON.stringify(b), b] as const))('follows random edits exactly (%s)', (_name, lineBreak) => {
    const edit = randomEdits(7);
    let state = EditorState.create({ doc: Array.from({ length: 40 }, (_, i) => `line ${i}`).join('\n') });
    documentText(state, lineBreak);
    for (let round = 0; round < 300; round++) {
      const update = edit(state);
      const spliced = documentTextAfter(state.doc, update.changes, update.state.doc, lineBreak);
      expect(spliced).toBe(update.state.doc.sliceString(0, update.state.doc.length, lineBreak));
      state = update.state;
    }
  });

  /** The text of a state, each line followed by its kept break or the usual one. */
  function joinedLineByLine(state: EditorState): string {
    const { usual, others } = state.field(lineBreaksField);
    const kept = new Map<number, string>();
    others.between(0, state.doc.length, (at, _to, value) => void kept.set(at, value.lineBreak));
    const lines: string[] = [];
    for (let n = 1; n <= state.doc.lines; n++) {
      const line = state.doc.line(n);
      lines.push(line.text + (n < state.doc.lines ? (kept.get(line.to) ?? usual) : ''));
    }
    return lines.join('');
  }

  test('follows random edits exactly in a document whose lines end in different ways', () => {
    const edit = randomEdits(11);
    const kinds = ['\n', '\r\n', '\r\n', '\r'];
    const text = Array.from({ length: 400 }, (_, i) => `line ${i}${kinds[(i * 7) % kinds.length]}`).join('');
    let state = EditorState.create({ doc: text, extensions: keptLineBreaks(lineBreaksOf(text)) });
    expect(documentText(state, state.field(lineBreaksField))).toBe(text);
    for (let round = 0; round < 300; round++) {
      const update = edit(state);
      const before = state.field(lineBreaksField);
      const after = update.state.field(lineBreaksField);
      const spliced = documentTextAfter(state.doc, update.changes, update.state.doc, before, after);
      expect(spliced).toBe(joinedLineByLine(update.state));
      state = update.state;
    }
    expect(state.field(lineBreaksField).others.size).toBeGreaterThan(0);
  });

  test('builds the whole text when the text before is not known', () => {
    const state = EditorState.create({ doc: 'a\nb' });
    const update = state.update({ changes: { from: 1, insert: '!' } });
    expect(documentTextAfter(state.doc, update.changes, update.state.doc, '\r\n')).toBe('a!\r\nb');
  });
});
