import { describe, expect, it } from 'vitest';

import { createDocumentStore } from '../documents/documentStore';
import { HostError } from '../host/errors';
import { DEFAULT_TEXT_ENCODING } from '../host/records';
import { createSettings } from '../settings/settingsTable';
import { createSettingsStore } from '../settings/store';
import type { ConflictChoice } from './conflictQuestion';
import { createTreeActions, type RelocationPolicy } from './treeActions';
import { createWorkspaceState } from './workspaceState';

function setup(options: { confirms?: boolean[]; conflict?: ConflictChoice; taken?: string[] } = {}) {
  const settings = createSettings(createSettingsStore({ hasHost: () => false, storage: () => undefined }));
  const store = createDocumentStore();
  const state = createWorkspaceState();
  const calls: string[] = [];
  const questions: string[] = [];
  const confirms = [...(options.confirms ?? [])];
  const taken = new Set(options.taken ?? []);
  const actions = createTreeActions({
    store,
    documents: { loadFile: async (path) => (calls.push(`open ${path}`), null), raiseEpoch: () => (calls.push('epoch'), 0) },
    settings,
    state,
    trees: () => [],
    createFile: async (parent, name) => void calls.push(`createFile ${parent} ${name}`),
    createDir: async (parent, name) => void calls.push(`createDir ${parent} ${name}`),
    renamePath: async (oldPath, name) => {
      if (taken.has(name)) throw new HostError('file_exists');
      calls.push(`rename ${oldPath} ${name}`);
    },
    removePath: async (path) => void calls.push(`remove ${path}`),
    removeDocument: async (path) => void calls.push(`removeDocument ${path}`),
    relocate: async (src, dest, mode, policy: RelocationPolicy) => {
      calls.push(`${mode} ${src} ${dest} ${policy}`);
      if (policy === 'strict' && taken.has(src.split('/').pop()!)) throw new HostError('file_exists');
      return policy === 'rename' ? `${dest}/a (1).md` : `${dest}/${src.split('/').pop()}`;
    },
    confirm: async (message) => (questions.push(message), confirms.shift() ?? false),
    askConflict: async (name) => (questions.push(`conflict ${name}`), options.conflict ?? 'cancel'),
    dropPendingImages: (id) => void calls.push(`drop images ${id}`),
    today: () => '2026-01-01',
    showError: (failure) => void calls.push(`error ${String(failure instanceof Error ? failure.message : failure)}`),
  });
  return { settings, store, state, calls, questions, actions };
}

describe('tree actions', () => {
  it.each(['CON.md', 'a:b.md', 'end.', ' lead.md'])('refuses the name %j before any command', async (name) => {
    const { actions, calls } = setup();
    expect(await actions.create('/ws', 'file', name)).toBe(false);
    expect(await actions.rename('/ws/a.md', name)).toBeNull();
    expect(calls).toEqual([expect.stringMatching(/^error /), expect.stringMatching(/^error /)]);
  });

  it('moves open tabs, recent files and the last file with a renamed folder', async () => {
    const { actions, store, settings } = setup();
    const id = store.openTab('/ws/notes/a.md', 'x', DEFAULT_TEXT_ENCODING);
    settings.recent.set(['/ws/notes/a.md', '/ws/other.md', '/ws/notes-x/b.md']);
    settings.lastFile.set('/ws/notes/a.md');
    expect(await actions.rename('/ws/notes', 'journal')).toBe('/ws/journal');
    expect(store.find(id)?.path).toBe('/ws/journal/a.md');
    expect(settings.recent.get()).toEqual(['/ws/journal/a.md', '/ws/other.md', '/ws/notes-x/b.md']);
    expect(settings.lastFile.get()).toBe('/ws/journal/a.md');
  });

  it('leaves everything as it was when the new name is taken', async () => {
    const { actions, store, settings, calls } = setup({ taken: ['b.md'] });
    const id = store.openTab('/ws/a.md', 'x', DEFAULT_TEXT_ENCODING);
    settings.recent.set(['/ws/a.md']);
    expect(await actions.rename('/ws/a.md', 'b.md')).toBeNull();
    expect(store.find(id)?.path).toBe('/ws/a.md');
    expect(settings.recent.get()).toEqual(['/ws/a.md']);
    expect(calls).toHaveLength(1);
  });

  it.each([
    ['both questions on, both answered yes', 'on', [true, true], 2, true],
    ['the discard question cancelled', 'on', [true, false], 2, false],
    ['both questions off', 'off', [], 0, true],
  ])('deletes a folder with a dirty open document: %s', async (_what, asking, confirms, asked, deleted) => {
    const { actions, store, settings, questions, calls } = setup({ confirms });
    settings.confirmDelete.set(asking === 'on');
    settings.confirmDiscard.set(asking === 'on');
    const id = store.openTab('/ws/notes/a.md', 'x', DEFAULT_TEXT_ENCODING);
    store.updateContent(id, 'changed');
    settings.recent.set(['/ws/notes/a.md', '/ws/b.md']);
    expect(await actions.remove('/ws/notes', true)).toBe(deleted);
    expect(questions).toHaveLength(asked);
    expect(store.find(id) === undefined).toBe(deleted);
    expect(calls.includes('remove /ws/notes')).toBe(deleted);
    expect(settings.recent.get()).toEqual(deleted ? ['/ws/b.md'] : ['/ws/notes/a.md', '/ws/b.md']);
  });

  it('pastes a copy into its own folder: the conflict question, then a free name and its name box', async () => {
    const { actions, state, questions, calls } = setup({ conflict: 'rename', taken: ['a.md'] });
    state.clipboard.set({ mode: 'copy', path: '/ws/a.md' });
    await actions.paste('/ws');
    expect(questions).toEqual(['conflict a.md']);
    expect(calls).toEqual(['copy /ws/a.md /ws strict', 'copy /ws/a.md /ws rename']);
    expect(state.renameRequest.get()?.path).toBe('/ws/a (1).md');
    expect(state.clipboard.get()).not.toBeNull();
  });

  it('a cut moves the selection and empties the clipboard; a cancelled conflict relocates nothing', async () => {
    const { actions, state, store } = setup();
    const id = store.openTab('/ws/a.md', 'x', DEFAULT_TEXT_ENCODING);
    state.clipboard.set({ mode: 'cut', path: '/ws/a.md' });
    state.selected.set('/ws/a.md');
    await actions.paste('/ws/sub');
    expect(store.find(id)?.path).toBe('/ws/sub/a.md');
    expect(state.selected.get()).toBe('/ws/sub/a.md');
    expect(state.clipboard.get()).toBeNull();

    const other = setup({ conflict: 'cancel', taken: ['a.md'] });
    other.state.clipboard.set({ mode: 'cut', path: '/ws/a.md' });
    await other.actions.paste('/ws/sub');
    expect(other.calls).toEqual(['move /ws/a.md /ws/sub strict']);
    expect(other.state.clipboard.get()).not.toBeNull();
  });
});
