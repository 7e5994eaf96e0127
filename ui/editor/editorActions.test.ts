import { EditorState } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { describe, expect, test, vi } from 'vitest';

import { EDITOR_ACTION_IDS, editorActionGroup, isEditorActionId } from './actionIds';
import { editorActionHandlers, runEditorAction } from './editorActions';

/** Enough of a view for handlers that only look at the state. */
const fakeView = (state: EditorState) => ({ state }) as unknown as EditorView;

describe('editor actions', () => {
  test('ids are unique and each belongs to one group', () => {
    expect(new Set(EDITOR_ACTION_IDS).size).toBe(EDITOR_ACTION_IDS.length);
    expect(EDITOR_ACTION_IDS.map(editorActionGroup).filter((g) => !g)).toEqual([]);
    expect(isEditorActionId('tableAlignCenter')).toBe(true);
    expect(isEditorActionId('saveAs')).toBe(false);
  });

  test('outcomes: unknown, unavailable, declined, done', () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const state = EditorState.create({
      extensions: editorActionHandlers.of({ bold: () => true, italic: () => false }),
    });
    const view = fakeView(state);
    expect(runEditorAction(view, 'nothing')).toBe('unknown');
    expect(runEditorAction(view, 'table')).toBe('unavailable');
    expect(info).toHaveBeenCalledWith(expect.stringContaining('"table" (table)'));
    expect(runEditorAction(view, 'italic')).toBe('declined');
    expect(runEditorAction(view, 'bold')).toBe('done');
    info.mockRestore();
  });

  test('the first provider of an id wins', () => {
    const first = vi.fn(() => true);
    const second = vi.fn(() => true);
    const state = EditorState.create({
      extensions: [editorActionHandlers.of({ hr: first }), editorActionHandlers.of({ hr: second, toc: second })],
    });
    runEditorAction(fakeView(state), 'hr');
    runEditorAction(fakeView(state), 'toc');
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
  });
});
