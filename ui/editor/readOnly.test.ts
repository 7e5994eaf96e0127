import { EditorState } from '@codemirror/state';
import { describe, expect, test } from 'vitest';

import { contentReplacement, readOnlyFilter, readOnlyFlags, TOGGLE_TASK_EVENT } from './readOnly';

function stateOf(readOnly: boolean) {
  return EditorState.create({ doc: '- [ ] task', extensions: [readOnlyFlags(readOnly), readOnlyFilter()] });
}

describe('read-only filter', () => {
  test.each([
    ['typing while read-only is dropped', true, { changes: { from: 0, insert: 'x' }, userEvent: 'input.type' }, '- [ ] task'],
    ['a paste while read-only is dropped', true, { changes: { from: 0, insert: 'x' }, userEvent: 'input.paste' }, '- [ ] task'],
    ['ticking a task box passes', true, { changes: { from: 3, to: 4, insert: 'x' }, userEvent: TOGGLE_TASK_EVENT }, '- [x] task'],
    ['a content replacement passes', true, { changes: { from: 0, to: 10, insert: 'new' }, annotations: contentReplacement.of(true) }, 'new'],
    ['typing while editable passes', false, { changes: { from: 0, insert: 'x' }, userEvent: 'input.type' }, 'x- [ ] task'],
  ])('%s', (_name, readOnly, spec, expected) => {
    expect(stateOf(readOnly).update(spec).state.doc.toString()).toBe(expected);
  });

  test('selection changes pass while read-only', () => {
    expect(stateOf(true).update({ selection: { anchor: 4 } }).state.selection.main.head).toBe(4);
  });
});
