import { EditorState } from '@codemirror/state';
import { expect, test, vi } from 'vitest';

import { documentText } from './textCache';

test('the text of a snapshot is built once and follows changes', () => {
  const state = EditorState.create({ doc: 'one\ntwo' });
  const toString = vi.spyOn(state.doc, 'toString');
  expect(documentText(state)).toBe('one\ntwo');
  expect(documentText(state.doc)).toBe('one\ntwo');
  expect(toString).toHaveBeenCalledTimes(1);
  const next = state.update({ changes: { from: 0, insert: '0' } }).state;
  expect(documentText(next)).toBe('0one\ntwo');
});
