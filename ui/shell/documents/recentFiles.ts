/** The recent-files list: newest first, each path once, cut to the user's limit. */
import { pathsEqual } from './documentRecord';
import type { DocumentDeps } from './documentDeps';

type RecentSettings = Pick<DocumentDeps['settings'], 'recent' | 'recentFilesLimit'>;

export function pushRecentFile(settings: RecentSettings, path: string): void {
  const rest = settings.recent.get().filter((item) => !pathsEqual(item, path));
  settings.recent.set([path, ...rest].slice(0, settings.recentFilesLimit.get()));
}

export function removeRecentFile(settings: RecentSettings, path: string): void {
  const list = settings.recent.get();
  const kept = list.filter((item) => !pathsEqual(item, path));
  if (kept.length !== list.length) settings.recent.set(kept);
}
