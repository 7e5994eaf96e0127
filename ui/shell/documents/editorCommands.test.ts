import { describe, expect, it, vi } from 'vitest';

import type { EditorHandle } from '../../editor/editorProps';
import { settingsStore } from '../settings/store';
import { createDocumentStore } from './documentStore';
import { runEditorAction, toggleEditorMode } from './editorCommands';

const READ_ONLY_HINT = 'This document is read-only. Click “Edit” at the top right to make changes';

function setup(editable: boolean) {
  settingsStore.write('marlune.locale', 'en');
  const store = createDocumentStore(() => 'preview');
  const id = store.newTab('text');
  store.setDocumentOptions(id, { documentEditable: editable });
  const runAction = vi.fn();
  const editors = new Map([[id, { runAction } as unknown as EditorHandle]]);
  const notices = { info: vi.fn(), success: vi.fn(), error: vi.fn() };
  const openSearch = vi.fn();
  return { store, id, runAction, notices, deps: { store, editors, notices, openSearch }, openSearch };
}

describe('editor actions on the active document', () => {
  it.each([
    ['bold', true, true],
    ['bold', false, false],
    ['copy', false, true],
    ['selectAll', false, true],
  ])('%s with editable=%s reaches the editor: %s', (action, editable, reaches) => {
    const { deps, runAction, notices } = setup(editable);
    runEditorAction(deps, action);
    expect(runAction).toHaveBeenCalledTimes(reaches ? 1 : 0);
    if (!reaches) expect(notices.info).toHaveBeenCalledWith(READ_ONLY_HINT);
  });

  it('find opens the search instead of the editor', () => {
    const { deps, runAction, openSearch } = setup(false);
    runEditorAction(deps, 'findReplace');
    expect(openSearch).toHaveBeenCalledWith(true);
    expect(runAction).not.toHaveBeenCalled();
  });

  it.each([
    [true, 'source'],
    [false, 'preview'],
  ] as const)('toggling the mode with editable=%s leaves %s', (editable, mode) => {
    const { deps, store, id, notices } = setup(editable);
    toggleEditorMode(deps);
    expect(store.find(id)!.mode).toBe(mode);
    // A read-only document says how to edit it instead of naming a mode.
    expect(notices.info.mock.calls).toEqual(editable ? [] : [[READ_ONLY_HINT]]);
  });
});
