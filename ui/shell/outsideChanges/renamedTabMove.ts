/**
 * Moving a tab to the new name of its file, after another program renamed it: the tab, the
 * recent files and the last file follow, and the workspace tree is refreshed.
 */
import { pathsEqual } from '../documents/documentRecord';
import type { DocumentStore } from '../documents/documentStore';
import type { Settings } from '../settings/settingsTable';
import { rebaseRecentFiles } from '../workspace/recentList';
import { isInside, rebasePath } from '../workspace/workspacePaths';

export interface RenamedTabMoveDeps {
  store: DocumentStore;
  settings: Pick<Settings, 'recent' | 'recentFilesLimit' | 'lastFile'>;
  refreshTrees(): void;
}

/**
 * Moves tab `id` from `oldPath` to `newPath`. Only a tab that still has `oldPath` moves,
 * and only when no other tab has `newPath`; answers whether it moved.
 */
export function moveRenamedTab(deps: RenamedTabMoveDeps, id: string, oldPath: string, newPath: string): boolean {
  const { store, settings } = deps;
  if (!pathsEqual(store.find(id)?.path, oldPath)) return false;
  if (store.getState().tabs.some((doc) => doc.id !== id && pathsEqual(doc.path, newPath))) return false;
  store.setPath(id, newPath);
  rebaseRecentFiles(settings, oldPath, newPath);
  const last = settings.lastFile.get();
  if (last && isInside(last, oldPath)) settings.lastFile.set(rebasePath(last, oldPath, newPath));
  deps.refreshTrees();
  return true;
}
