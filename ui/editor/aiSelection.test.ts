import { history, undo } from '@codemirror/commands';
import { EditorState, type Transaction, type TransactionSpec } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { aiResultTransaction, captureAiSelection, nearestOccurrence } from './aiSelection';
import { markedDoc, stateOf } from './testing/cursorDoc';

describe('captureAiSelection', () => {
  test.each([
    ['the editor selection wins over a page selection', 'a «bc» d bc', 'd', { text: 'bc', from: 2, to: 4, wholeDocument: false }],
    ['a page selection occurring three times: the one nearer the cursor', 'word x w|ord y word', 'word', { text: 'word', from: 7, to: 11, wholeDocument: false }],
    ['ties go to the first occurrence', 'ab|--ab', 'ab', { text: 'ab', from: 0, to: 2, wholeDocument: false }],
    ['a page selection that does not occur gives nothing', 'abc|', 'zz', null],
    ['no text at all gives the whole document', 'all| of it', null, { text: 'all of it', from: 0, to: 9, wholeDocument: true }],
    ['empty text counts as no text', 'x|y', '', { text: 'xy', from: 0, to: 2, wholeDocument: true }],
  ])('%s', (_name, marked, pageText, expected) => {
    expect(captureAiSelection(stateOf(marked), pageText)).toEqual(expected);
  });

  test('occurrences are searched without overlapping', () => {
    // "aa" in "aaaa" starts at 0 and 2, never 1.
    expect(nearestOccurrence('aaaa', 'aa', 1)).toBe(0);
    expect(nearestOccurrence('aaaa', 'aa', 2)).toBe(2);
    expect(nearestOccurrence('abc', 'x', 0)).toBe(-1);
  });
});

describe('aiResultTransaction', () => {
  test.each([
    ['below a range ending mid-line: a blank line between', 'one two three', [4, 7], true, 'R', 'one two\n\nR| three'],
    ['below a range ending a line: one line break', 'one\ntwo', [0, 4], true, 'R', 'one\n\nR|two'],
    ['below an empty range at the document start: one line break', 'x', [0, 0], true, 'R', '\nR|x'],
    ['replacing the range', 'one two three', [4, 7], false, 'R2', 'one R2| three'],
    ['replacing the whole document', 'all', [0, 3], false, 'new', 'new|'],
  ] as const)('%s', (_name, doc, [from, to], below, text, after) => {
    const state = stateOf(doc + '|');
    const selection = { text: doc.slice(from, to), from, to, wholeDocument: false };
    const spec = aiResultTransaction(state, selection, text, below)!;
    expect(markedDoc(state.update(spec).state)).toBe(after);
  });

  test('refuses when the text of the range changed or the range left the document', () => {
    const state = stateOf('one two three|');
    const selection = { text: 'two', from: 4, to: 7, wholeDocument: false };
    const changed = state.update({ changes: { from: 4, to: 5, insert: 'T' } }).state;
    expect(aiResultTransaction(changed, selection, 'R', false)).toBeNull();
    expect(aiResultTransaction(state, { ...selection, from: 40, to: 43 }, 'R', false)).toBeNull();
  });

  test.each([false, true])('the result is one undo step of its own (insert below: %s)', (below) => {
    let state = EditorState.create({ doc: 'one two', extensions: history() });
    const run = (spec: TransactionSpec) => (state = state.update(spec).state);
    // Typing just before and just after, adjacent and within the grouping delay.
    run({ changes: { from: 7, insert: '!' }, userEvent: 'input.type' });
    const selection = { text: 'two!', from: 4, to: 8, wholeDocument: false };
    run(aiResultTransaction(state, selection, 'TWO', below)!);
    const withResult = state.doc.toString();
    run({ changes: { from: state.selection.main.head, insert: 'x' }, userEvent: 'input.type' });
    const undoOnce = () =>
      undo({ state, dispatch: (tr: Transaction) => (state = tr.state) });
    undoOnce();
    expect(state.doc.toString()).toBe(withResult);
    undoOnce();
    expect(state.doc.toString()).toBe('one two!');
  });
});
