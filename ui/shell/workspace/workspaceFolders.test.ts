import { describe, expect, it } from 'vitest';

import { createSettings } from '../settings/settingsTable';
import { createSettingsStore } from '../settings/store';
import { createWorkspace } from './workspaceFolders';

function setup(stored: Record<string, string>, failing: string[] = []) {
  const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
  for (const [key, value] of Object.entries(stored)) store.write(key, value);
  const settings = createSettings(store);
  const watched: (string[] | null)[] = [];
  const workspace = createWorkspace({
    settings,
    listDir: async (path) => {
      if (failing.includes(path)) throw new Error('gone');
      return [];
    },
    watchDirs: async (paths) => void watched.push([...paths]),
    unwatchDir: async () => void watched.push(null),
    showError: () => undefined,
  });
  return { settings, workspace, watched };
}

describe('workspace folders', () => {
  it('reads a stored list that is not JSON as the last folder', () => {
    const { settings } = setup({ 'pindrel.workspaceFolders': '[not json', 'pindrel.lastFolder': '/notes' });
    expect(settings.workspaceFolders.get()).toEqual(['/notes']);
  });

  it('keeps non-blank strings once each', () => {
    const { settings } = setup({ 'pindrel.workspaceFolders': JSON.stringify(['/a', ' ', 3, '/a', '/b']) });
    expect(settings.workspaceFolders.get()).toEqual(['/a', '/b']);
  });

  it('restores the folders that still list and forgets the others', async () => {
    const { settings, workspace, watched } = setup({ 'pindrel.workspaceFolders': JSON.stringify(['/a', '/gone', '/b']) }, ['/gone']);
    await workspace.restore();
    expect(workspace.folders.get()).toEqual(['/a', '/b']);
    expect(settings.workspaceFolders.get()).toEqual(['/a', '/b']);
    expect(settings.lastFolder.get()).toBe('/b');
    await workspace.stopWatching();
    expect(watched).toEqual([['/a', '/b'], null]);
  });

  it('adds folders once and removes a root with its expansion', () => {
    const { settings, workspace } = setup({});
    workspace.addFolders(['/a', '/b']);
    workspace.addFolders(['/b', '/c']);
    expect(workspace.folders.get()).toEqual(['/a', '/b', '/c']);
    settings.treeExpansion.set({ '/b': { rootExpanded: false, expanded: [] } });
    workspace.removeRoot('/b');
    expect(settings.workspaceFolders.get()).toEqual(['/a', '/c']);
    expect(settings.treeExpansion.get()).toEqual({});
  });

  it('adds the folder of an opened Markdown document only when asked to and not yet shown', () => {
    const { settings, workspace } = setup({ 'pindrel.autoAddDocumentFolder': 'on' });
    workspace.addDocumentFolder('/notes/a.txt');
    expect(workspace.folders.get()).toEqual([]);
    workspace.addDocumentFolder('/notes/sub/a.md');
    workspace.addDocumentFolder('/notes/sub/b.md');
    expect(workspace.folders.get()).toEqual(['/notes/sub']);
    expect(settings.workspaceFolders.get()).toEqual(['/notes/sub']);
  });
});
