/**
 * The recent-files list beyond adding and removing one path: moving entries with a renamed
 * file or folder, dropping the entries of a deleted one, and trimming to a new limit.
 */
import type { Settings } from '../settings/settingsTable';
import { isInside, rebasePath } from './workspacePaths';
import { pathsEqual } from '../documents/documentRecord';
import { parseJsonText } from '../settings/readRules';

type RecentSettings = Pick<Settings, 'recent' | 'recentFilesLimit'>;

/** Every entry moved from `oldPath` to `newPath`, each path once. */
export function rebaseRecentFiles(settings: RecentSettings, oldPath: string, newPath: string): void {
  const moved: string[] = [];
  for (const path of settings.recent.get().map((item) => rebasePath(item, oldPath, newPath))) {
    if (!moved.some((item) => pathsEqual(item, path))) moved.push(path);
  }
  settings.recent.set(moved);
}

/** Removes every entry equal to or inside `path`. */
export function removeRecentInside(settings: RecentSettings, path: string): void {
  const list = settings.recent.get();
  const kept = list.filter((item) => !isInside(item, path));
  if (kept.length !== list.length) settings.recent.set(kept);
}

/** Cuts the stored list to the limit at once; unreadable text is removed. */
export function trimRecentFiles(settings: RecentSettings, raw: string | undefined): void {
  const parsed = parseJsonText(raw);
  if (!Array.isArray(parsed)) {
    settings.recent.remove();
    return;
  }
  settings.recent.set(parsed.filter((item): item is string => typeof item === 'string').slice(0, settings.recentFilesLimit.get()));
}
