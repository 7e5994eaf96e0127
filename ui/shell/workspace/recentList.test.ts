import { describe, expect, it } from 'vitest';

import { createSettings } from '../settings/settingsTable';
import { createSettingsStore } from '../settings/store';
import { rebaseRecentFiles, removeRecentInside, trimRecentFiles } from './recentList';

function setup() {
  const store = createSettingsStore({ hasHost: () => false, storage: () => undefined });
  return { store, settings: createSettings(store) };
}

describe('recent files', () => {
  it('is cut to its five newest entries when the limit drops from 12 to 5', () => {
    const { store, settings } = setup();
    const paths = Array.from({ length: 12 }, (_, i) => `/n/${i}.md`);
    settings.recent.set(paths);
    settings.recentFilesLimit.set(5);
    trimRecentFiles(settings, store.read(settings.recent.key));
    settings.recentFilesLimit.set(12);
    expect(settings.recent.get()).toEqual(paths.slice(0, 5));
  });

  it('forgets unreadable stored text when trimming', () => {
    const { store, settings } = setup();
    store.write(settings.recent.key, '[oops');
    trimRecentFiles(settings, store.read(settings.recent.key));
    expect(store.read(settings.recent.key)).toBeUndefined();
  });

  it('follows a renamed folder without doubling entries, and forgets a deleted one', () => {
    const { settings } = setup();
    settings.recent.set(['/n/old/a.md', '/n/new/a.md', '/n/old-ish/b.md', '/n/old/c.md']);
    rebaseRecentFiles(settings, '/n/old', '/n/new');
    expect(settings.recent.get()).toEqual(['/n/new/a.md', '/n/old-ish/b.md', '/n/new/c.md']);
    removeRecentInside(settings, '/n/new');
    expect(settings.recent.get()).toEqual(['/n/old-ish/b.md']);
  });
});
