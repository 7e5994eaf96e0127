import { EditorState, type Extension } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { replaceAllEdits } from './findReplace/documentSearch';
import { keptLineBreaks, lineBreaksOf } from './lineBreaks';
import { documentText } from './textCache';
import { changedStretch, replacementTransaction } from './textReplacement';

describe('changedStretch', () => {
  // Applying the stretch to the text before must give the text after, and it must be the shortest.
  test.each<[string, string, { from: number; to: number; toAfter: number }]>([
    ['abc', 'abc', { from: 3, to: 3, toAfter: 3 }],
    ['one two three', 'one 2 three', { from: 4, to: 7, toAfter: 5 }],
    ['aaa', 'aa', { from: 2, to: 3, toAfter: 2 }],
    ['aa', 'aaaa', { from: 2, to: 2, toAfter: 4 }],
    ['', 'x', { from: 0, to: 0, toAfter: 1 }],
    ['x lorem y lorem z', 'x a y a z', { from: 2, to: 15, toAfter: 7 }],
    ['abab', 'ab', { from: 2, to: 4, toAfter: 2 }],
  ])('%j to %j', (before, after, expected) => {
    const stretch = changedStretch(before, after);
    expect(stretch).toEqual(expected);
    expect(before.slice(0, stretch.from) + after.slice(stretch.from, stretch.toAfter) + before.slice(stretch.to)).toBe(after);
  });
});

describe('replacementTransaction', () => {
  const plain = { matchCase: false, regex: false };
  const stateOf = (doc: string, ...extensions: Extension[]) =>
    EditorState.create({ doc, extensions: [keptLineBreaks(lineBreaksOf(doc)), ...extensions] });

  test('the new text is known for the new document', () => {
    const tr = replacementTransaction(stateOf('one two one'), replaceAllEdits('one two one', 'one', '1', plain))!;
    expect(tr.newDoc.toString()).toBe('1 two 1');
    expect(documentText(tr.newDoc)).toBe('1 two 1');
  });

  test('a filter that changes the change leaves the string to the document', () => {
    // The filter keeps the first word from being changed.
    const state = stateOf('one one', EditorState.changeFilter.of(() => [0, 3]));
    const tr = replacementTransaction(state, replaceAllEdits('one one', 'one', '1', plain))!;
    expect(tr.newDoc.toString()).toBe('one 1');
    expect(documentText(tr.newDoc)).toBe('one 1');
  });

  test.each([
    ['another text', 'one one', 'one one!'],
    ['CR LF lines', 'one\r\none', 'one\r\none'],
  ])('declines %s', (_name, doc, replacedIn) => {
    expect(replacementTransaction(stateOf(doc), replaceAllEdits(replacedIn, 'one', '1', plain))).toBeNull();
  });
});
