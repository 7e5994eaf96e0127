import { EditorState, type Extension } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { replaceAllEdits } from './findReplace/documentSearch';
import { keptLineBreaks, lineBreaksOf } from './lineBreaks';
import { documentText } from './textCache';
import { replacementTransaction } from './textReplacement';

describe('replacementTransaction', () => {
  const plain = { matchCase: false, regex: false };
  const stateOf = (doc: string, ...extensions: Extension[]) =>
    EditorState.create({ doc, extensions: [keptLineBreaks(lineBreaksOf(doc)), ...extensions] });

  test('more matches than are listed change the stretch between the common start and end', () => {
    const before = `keep\n${'a b\n'.repeat(600)}end`;
    const replaced = replaceAllEdits(before, 'a', 'c', plain);
    expect(replaced.ranges).toBeNull();
    const tr = replacementTransaction(stateOf(before), replaced)!;
    const changed: number[][] = [];
    tr.changes.iterChanges((fromA, toA) => changed.push([fromA, toA]));
    expect(changed).toEqual([[5, before.lastIndexOf('a') + 1]]);
    expect(tr.newDoc.toString()).toBe(`keep\n${'c b\n'.repeat(600)}end`);
  });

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
