import { describe, expect, it, vi } from 'vitest';

vi.mock('../bridge', () => ({ hasHost: () => false, invoke: vi.fn() }));

import { LEGACY_MIGRATION_KEYS } from './migration';
import { createSettings } from './settingsTable';
import { LISTENER_FAILED_MESSAGE, LOAD_FAILED_MESSAGE, SAVE_FAILED_MESSAGE, createSettingsStore, type SettingsStoreDeps } from './store';
import type { SettingsTree } from './tree';

/** Local storage as a map. */
function fakeStorage(entries: Record<string, string> = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    removeItem: (key: string) => void map.delete(key),
  };
}

/** A store inside the host whose load answers `loaded`; saves are recorded. */
function hostStore(loaded: unknown, overrides: Partial<SettingsStoreDeps> = {}) {
  const saves: SettingsTree[] = [];
  const log = vi.fn();
  const storage = fakeStorage();
  const store = createSettingsStore({
    hasHost: () => true,
    loadAppSettings: async () => (loaded instanceof Error ? Promise.reject(loaded.message) : loaded),
    saveAppSettings: async (tree) => void saves.push(tree),
    storage: () => storage,
    log,
    ...overrides,
  });
  return { store, saves, log, storage };
}

describe('loading', () => {
  it.each<[string, unknown, SettingsTree]>([
    ['an object becomes the tree', { preferences: { fontSize: '18' } }, { preferences: { fontSize: '18' } }],
    ['a list leaves the tree empty', ['x'], {}],
    ['null leaves the tree empty', null, {}],
    ['a string leaves the tree empty', 'x', {}],
  ])('%s', async (_case, loaded, tree) => {
    const { store, saves } = hostStore(loaded);
    await store.load();
    await store.waitForSaves();
    expect(store.snapshot()).toEqual(tree);
    expect(saves).toEqual([]);
  });

  it('logs a failed load and continues with defaults, without touching the file', async () => {
    const { store, saves, log } = hostStore(new Error('设置文件格式错误: unexpected end of input'));
    await store.load();
    await store.waitForSaves();
    expect(log).toHaveBeenCalledWith(LOAD_FAILED_MESSAGE, '设置文件格式错误: unexpected end of input');
    expect(store.loadFailed()).toBe(true);
    expect(store.snapshot()).toEqual({});
    expect(saves).toEqual([]);

    // The first change by the user writes a tree holding only the changed value.
    store.write('pindrel.fontSize', '18');
    await store.waitForSaves();
    expect(saves).toEqual([{ preferences: { fontSize: '18' } }]);
  });

  it('saves a tree loaded with the obsolete snapshot back at once without it', async () => {
    const { store, saves } = hostStore({ recovery: { snapshot: { tabs: [] }, other: '1' }, locale: 'en' });
    await store.load();
    await store.waitForSaves();
    expect(saves).toEqual([{ recovery: { other: '1' }, locale: 'en' }]);
  });

  it('loads once per page', async () => {
    const load = vi.fn(async () => ({}));
    const { store } = hostStore({}, { loadAppSettings: load });
    await Promise.all([store.load(), store.load()]);
    await store.load();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('outside the host starts empty and never saves', async () => {
    const load = vi.fn();
    const save = vi.fn();
    const store = createSettingsStore({ hasHost: () => false, loadAppSettings: load, saveAppSettings: save, storage: () => fakeStorage({ 'pindrel.fontSize': '20' }) });
    await store.load();
    store.write('pindrel.lineHeight', '2');
    await store.waitForSaves();
    expect(load).not.toHaveBeenCalled();
    expect(save).not.toHaveBeenCalled();
    expect(store.read('pindrel.fontSize')).toBe('20');
  });
});

describe('legacy migration', () => {
  it('moves a value only where the tree has nothing, and removes the key in both cases', async () => {
    const storage = fakeStorage({
      'pindrel.fontSize': '20',
      'pindrel.theme': 'dark',
      'pindrel.recent': '["/a.md"]',
      'pindrel.sessionRecovery': '{}',
      'pindrel.shortcuts': '{"save":"Mod+S"}',
      'unrelated.key': 'kept',
    });
    const { store, saves } = hostStore({ appearance: { colorTheme: 'light' } }, { storage: () => storage });
    await store.load();
    await store.waitForSaves();
    expect(store.snapshot()).toEqual({
      appearance: { colorTheme: 'light' },
      preferences: { fontSize: '20' },
      workspace: { recentFiles: '["/a.md"]' },
    });
    expect(saves).toHaveLength(1);
    expect(saves[0]).toEqual(store.snapshot());
    // The shortcut map of an older version is neither moved nor removed.
    expect([...storage.map.keys()].sort()).toEqual(['pindrel.shortcuts', 'unrelated.key']);
  });

  it('moves a value over a null in the tree', async () => {
    const storage = fakeStorage({ 'marlune.locale': 'en' });
    const { store } = hostStore({ locale: null }, { storage: () => storage });
    await store.load();
    expect(store.read('marlune.locale')).toBe('en');
  });

  it('queues no save when nothing moved', async () => {
    const storage = fakeStorage({ 'pindrel.theme': 'dark' });
    const { store, saves } = hostStore({ appearance: { colorTheme: 'light' } }, { storage: () => storage });
    await store.load();
    await store.waitForSaves();
    expect(saves).toEqual([]);
    expect(storage.map.size).toBe(0);
  });

  it('covers the 37 keys in order, ending with the tree expansion', () => {
    expect(LEGACY_MIGRATION_KEYS).toHaveLength(37);
    expect(LEGACY_MIGRATION_KEYS[0]).toBe('marlune.locale');
    expect(LEGACY_MIGRATION_KEYS[36]).toBe('pindrel.treeExpansion');
    expect(LEGACY_MIGRATION_KEYS).not.toContain('pindrel.shortcuts');
  });

  it('keeps the legacy keys while settings.json cannot be read', async () => {
    const storage = fakeStorage({ 'pindrel.fontSize': '20' });
    const { store, saves } = hostStore(new Error('Permission denied (os error 13)'), { storage: () => storage });
    await store.load();
    await store.waitForSaves();
    expect(store.read('pindrel.fontSize')).toBe('20');
    expect(storage.map.get('pindrel.fontSize')).toBe('20');
    expect(saves).toEqual([]);
  });
});

describe('save queue', () => {
  it('sends ten quick changes as ten saves, in order, each with the whole tree of its moment', async () => {
    const { store, saves } = hostStore({ locale: 'en' });
    await store.load();
    for (let i = 1; i <= 10; i++) store.write('pindrel.fontSize', String(12 + i));
    await store.waitForSaves();
    expect(saves.map((tree) => (tree.preferences as SettingsTree).fontSize)).toEqual(
      ['13', '14', '15', '16', '17', '18', '19', '20', '21', '22'],
    );
    expect(saves.every((tree) => tree.locale === 'en')).toBe(true);
  });

  it('sends one save at a time, after the previous one settled', async () => {
    const pending: (() => void)[] = [];
    const started: string[] = [];
    const { store } = hostStore({}, {
      saveAppSettings: (tree) => {
        started.push(JSON.stringify(tree));
        return new Promise<void>((resolve) => pending.push(resolve));
      },
    });
    store.write('a', '1');
    store.write('a', '2');
    await Promise.resolve();
    expect(started).toEqual(['{"a":"1"}']);
    let waited = false;
    const wait = store.waitForSaves().then(() => (waited = true));
    pending.shift()!();
    await vi.waitFor(() => expect(started).toHaveLength(2));
    expect(waited).toBe(false);
    pending.shift()!();
    await wait;
    expect(started).toEqual(['{"a":"1"}', '{"a":"2"}']);
  });

  it('logs a failed save and goes on with the next', async () => {
    let calls = 0;
    const sent: SettingsTree[] = [];
    const { store, log } = hostStore({}, {
      saveAppSettings: async (tree) => {
        calls++;
        if (calls === 1) throw 'No space left on device (os error 28)';
        sent.push(tree);
      },
    });
    store.write('a', '1');
    store.remove('a');
    await store.waitForSaves();
    expect(log).toHaveBeenCalledWith(SAVE_FAILED_MESSAGE, 'No space left on device (os error 28)');
    expect(sent).toEqual([{}]);
  });

  it('copies the tree when the change is made, not when it is sent', async () => {
    const { store, saves } = hostStore({});
    store.write('pindrel.fontSize', '16');
    store.write('pindrel.fontSize', '17');
    await store.waitForSaves();
    expect(saves).toEqual([{ preferences: { fontSize: '16' } }, { preferences: { fontSize: '17' } }]);
  });
});

describe('change notification', () => {
  const memoryStore = () => createSettingsStore({ hasHost: () => false, storage: () => undefined, log: vi.fn() });

  it('tells a key’s listeners and the listeners of every key, with the key that changed', () => {
    const store = memoryStore();
    const theme: string[] = [];
    const all: string[] = [];
    store.subscribe('pindrel.markdownTheme', (key) => theme.push(key));
    store.subscribe((key) => all.push(key));
    store.write('pindrel.markdownTheme', 'night');
    store.write('pindrel.fontSize', '18');
    store.remove('pindrel.markdownTheme');
    expect(theme).toEqual(['pindrel.markdownTheme', 'pindrel.markdownTheme']);
    expect(all).toEqual(['pindrel.markdownTheme', 'pindrel.fontSize', 'pindrel.markdownTheme']);
  });

  it('is silent when the stored value stays the same', () => {
    const store = memoryStore();
    const heard = vi.fn();
    store.subscribe(heard);
    store.write('pindrel.fontSize', '18');
    store.write('pindrel.fontSize', '18');
    store.remove('pindrel.lineHeight');
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it('treats two keys that name the same place in the tree as one setting', () => {
    const store = memoryStore();
    const heard = vi.fn();
    store.subscribe('pindrel.fontSize', heard);
    store.write('preferences.fontSize', '19');
    expect(heard).toHaveBeenCalledWith('preferences.fontSize');
  });

  it('stops telling a listener once it unsubscribed, and keeps the others', () => {
    const store = memoryStore();
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = store.subscribe('marlune.locale', first);
    store.subscribe('marlune.locale', second);
    stopFirst();
    stopFirst();
    store.write('marlune.locale', 'en');
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledOnce();
  });

  it('a failing listener is logged and neither stops the change nor the other listeners', () => {
    const log = vi.fn();
    const store = createSettingsStore({ hasHost: () => false, storage: () => undefined, log });
    const after = vi.fn();
    store.subscribe(() => {
      throw new Error('view gone');
    });
    store.subscribe(after);
    store.write('pindrel.fontSize', '20');
    expect(store.read('pindrel.fontSize')).toBe('20');
    expect(after).toHaveBeenCalledOnce();
    expect(log).toHaveBeenCalledWith(LISTENER_FAILED_MESSAGE, new Error('view gone'));
  });

  it('reaches the typed accessors, including the settings a read rule depends on', () => {
    const settings = createSettings(memoryStore());
    const recent = vi.fn();
    const tab = vi.fn();
    settings.recent.subscribe(recent);
    settings.sidebarTab.subscribe(tab);
    settings.recent.set(['/a.md', '/b.md']);
    settings.recentFilesLimit.set(5);
    settings.defaultSidebarTab.set('outline');
    settings.fontSize.set(20);
    expect(recent).toHaveBeenCalledTimes(2);
    expect(tab).toHaveBeenCalledTimes(1);
  });
});
