/**
 * The workspace: the root folders the tree shows, kept in step with the stored list and
 * watched by the host. Folders come from the folder dialog, drops, opened documents (when
 * the setting asks) and the start-up restore.
 */
import { pathsEqual } from '../documents/documentRecord';
import type { Settings } from '../settings/settingsTable';
import { observable, type Observable } from './observable';
import { folderOf, isInside, isMarkdownName } from './workspacePaths';

export interface WorkspaceDeps {
  settings: Pick<Settings, 'workspaceFolders' | 'restoreLastFolder' | 'autoAddDocumentFolder' | 'treeExpansion'>;
  listDir(path: string): Promise<unknown>;
  watchDirs(paths: readonly string[]): Promise<void>;
  unwatchDir(): Promise<void>;
  /** Shows a failure of watching. */
  showError(failure: unknown): void;
}

export type Workspace = ReturnType<typeof createWorkspace>;

export function createWorkspace(deps: WorkspaceDeps) {
  const shown: Observable<string[]> = observable([]);
  let watching: Promise<unknown> = Promise.resolve();

  /** Appends a step to the watching chain, after the previous one whatever its outcome. */
  function chain(step: () => Promise<void>): Promise<unknown> {
    watching = watching.catch(() => undefined).then(step);
    watching.catch((failure: unknown) => deps.showError(failure));
    return watching;
  }

  function setShown(list: string[]): void {
    shown.set(list);
    const paths = [...list];
    void chain(() => (paths.length > 0 ? deps.watchDirs(paths) : deps.unwatchDir()));
  }

  function baseList(): string[] {
    return deps.settings.restoreLastFolder.get() ? deps.settings.workspaceFolders.get() : [...shown.get()];
  }

  /** Adds folders not yet in the list; the result is both shown and stored. */
  function addFolders(paths: readonly string[]): void {
    const list = baseList();
    for (const path of paths) if (!list.some((item) => pathsEqual(item, path))) list.push(path);
    // Shown first, so the new trees' listings reach the host ahead of the settings save.
    setShown([...new Set(list.map((path) => path.trim()).filter((path) => path !== ''))]);
    deps.settings.workspaceFolders.set(list);
  }

  /** Called for every opened document: adds its folder when the setting asks for it. */
  function addDocumentFolder(path: string): void {
    if (!deps.settings.autoAddDocumentFolder.get() || !isMarkdownName(path)) return;
    const folder = folderOf(path);
    if (folder === '' || shown.get().some((root) => isInside(folder, root))) return;
    const stored = baseList();
    const holder = stored.find((root) => isInside(folder, root));
    if (holder) {
      if (!shown.get().some((root) => pathsEqual(root, holder))) setShown([...shown.get(), holder]);
      return;
    }
    deps.settings.workspaceFolders.set([...stored, folder]);
    setShown([...shown.get(), folder]);
  }

  /** "Remove from Workspace": forgets the root's expansion and stores the shown list without it. */
  function removeRoot(root: string): void {
    const expansion = { ...deps.settings.treeExpansion.get() };
    delete expansion[root];
    deps.settings.treeExpansion.set(expansion);
    const list = shown.get().filter((item) => !pathsEqual(item, root));
    deps.settings.workspaceFolders.set(list);
    setShown(list);
  }

  /** The start-up restore: stored folders that still list become the shown list. */
  async function restore(): Promise<void> {
    if (!deps.settings.restoreLastFolder.get()) return;
    const stored = deps.settings.workspaceFolders.get();
    const listed = await Promise.all(
      stored.map((path) =>
        deps.listDir(path).then(
          () => true,
          () => false,
        ),
      ),
    );
    const kept = stored.filter((_, i) => listed[i]);
    if (kept.length !== stored.length) deps.settings.workspaceFolders.set(kept);
    setShown(kept);
  }

  return {
    folders: shown as Pick<Observable<string[]>, 'get' | 'subscribe'>,
    addFolders,
    addDocumentFolder,
    removeRoot,
    restore,
    /** Ends the watching when the shell goes away. */
    stopWatching: () => chain(() => deps.unwatchDir()),
  };
}
