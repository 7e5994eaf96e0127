/**
 * The file operations started from the tree, the recent list and drops: create, rename,
 * delete, paste and relocation with the name-conflict question. Open tabs, recent files and
 * the last file follow what moves; every failure is shown and leaves tree and tabs unchanged.
 */
import { t } from '../../locales';
import type { DocumentActions } from '../documents/documentActions';
import { pathsEqual } from '../documents/documentRecord';
import type { DocumentStore } from '../documents/documentStore';
import { hostErrorCode } from '../host/errors';
import type { Settings } from '../settings/settingsTable';
import type { ConflictChoice } from './conflictQuestion';
import { isValidEntryName } from './entryNames';
import { rebaseRecentFiles, removeRecentInside } from './recentList';
import type { RootTree } from './rootTree';
import { refreshTrees, requestInlineRename, type WorkspaceState } from './workspaceState';
import { baseName, folderOf, isDocumentName, isInside, joinPath, rebasePath } from './workspacePaths';

/** How a file is put into another folder. */
export type RelocationMode = 'copy' | 'move';
/** What to do when the name is taken: refuse, overwrite, or pick a free name. */
export type RelocationPolicy = 'strict' | 'overwrite' | 'rename';

export interface TreeActionDeps {
  store: DocumentStore;
  documents: Pick<DocumentActions, 'loadFile' | 'raiseEpoch'>;
  settings: Pick<Settings, 'recent' | 'recentFilesLimit' | 'lastFile' | 'confirmDelete' | 'confirmDiscard' | 'newDocumentMetadata' | 'metadataTitle' | 'metadataAuthor'>;
  state: WorkspaceState;
  trees(): Iterable<RootTree>;
  createFile(parent: string, name: string, content: string): Promise<void>;
  createDir(parent: string, name: string): Promise<void>;
  renamePath(oldPath: string, newName: string): Promise<void>;
  removePath(path: string): Promise<void>;
  removeDocument(path: string): Promise<void>;
  relocate(src: string, destDir: string, mode: RelocationMode, policy: RelocationPolicy): Promise<string>;
  confirm(message: string): Promise<boolean>;
  askConflict(name: string): Promise<ConflictChoice>;
  /** Drops the images waiting for a save of the tab (the asset folder's pending images). */
  dropPendingImages(id: string): void;
  today(): string;
  showError(failure: unknown): void;
}

export type TreeActions = ReturnType<typeof createTreeActions>;

export function createTreeActions(deps: TreeActionDeps) {
  const { store, settings, state } = deps;

  function invalidName(): false {
    deps.showError(t('error.invalidFileName'));
    return false;
  }

  /** Moves tabs, recent files, the last file, tree state and the selection from `oldPath` to `newPath`. */
  function followMove(oldPath: string, newPath: string): void {
    for (const doc of store.getState().tabs) {
      if (doc.path && isInside(doc.path, oldPath)) store.setPath(doc.id, rebasePath(doc.path, oldPath, newPath));
    }
    rebaseRecentFiles(settings, oldPath, newPath);
    const last = settings.lastFile.get();
    if (last && isInside(last, oldPath)) settings.lastFile.set(rebasePath(last, oldPath, newPath));
    for (const tree of deps.trees()) tree.rebase(oldPath, newPath);
    const selected = state.selected.get();
    if (selected && isInside(selected, oldPath)) state.selected.set(rebasePath(selected, oldPath, newPath));
  }

  function metadataBlock(): string {
    return `---\ntitle: ${settings.metadataTitle.get()}\nauthor: ${settings.metadataAuthor.get()}\ndate: ${deps.today()}\n---\n`;
  }

  /** Commits a name box of New File or New Folder. Answers whether something was created. */
  async function create(parent: string, kind: 'file' | 'folder', name: string): Promise<boolean> {
    if (!isValidEntryName(name)) return invalidName();
    try {
      if (kind === 'file') {
        await deps.createFile(parent, name, settings.newDocumentMetadata.get() ? metadataBlock() : '');
        refreshTrees(state);
        const path = joinPath(parent, name);
        state.selected.set(path);
        await deps.documents.loadFile(path);
      } else {
        await deps.createDir(parent, name);
        refreshTrees(state);
      }
      return true;
    } catch (failure) {
      deps.showError(failure);
      return false;
    }
  }

  /** Commits a rename; an empty or unchanged name cancels. Answers the new path, or null. */
  async function rename(oldPath: string, name: string): Promise<string | null> {
    if (name === '' || name === baseName(oldPath)) return null;
    if (!isValidEntryName(name)) return invalidName() || null;
    try {
      await deps.renamePath(oldPath, name);
    } catch (failure) {
      deps.showError(failure);
      return null;
    }
    const newPath = joinPath(folderOf(oldPath), name);
    followMove(oldPath, newPath);
    refreshTrees(state);
    return newPath;
  }

  /** Deletes a file or folder after the questions the settings ask for. Answers whether it went. */
  async function remove(path: string, isDir: boolean): Promise<boolean> {
    const name = baseName(path);
    if (settings.confirmDelete.get()) {
      const message = isDir ? t('confirm.deleteFolder', { name }) : t('confirm.deleteFile', { name });
      if (!(await deps.confirm(message))) return false;
    }
    const affected = store.getState().tabs.filter((doc) => doc.path && (isDir ? isInside(doc.path, path) : pathsEqual(doc.path, path)));
    if (affected.some((doc) => doc.dirty) && settings.confirmDiscard.get()) {
      if (!(await deps.confirm(t('confirm.discard')))) return false;
    }
    if (affected.length > 0) deps.documents.raiseEpoch();
    try {
      if (!isDir && isDocumentName(name)) await deps.removeDocument(path);
      else await deps.removePath(path);
    } catch (failure) {
      deps.showError(failure);
      return false;
    }
    removeRecentInside(settings, path);
    const last = settings.lastFile.get();
    if (last && isInside(last, path)) settings.lastFile.set(undefined);
    for (const doc of affected) {
      deps.dropPendingImages(doc.id);
      store.closeTab(doc.id);
    }
    for (const tree of deps.trees()) tree.forget(path);
    const selected = state.selected.get();
    if (selected && isInside(selected, path)) state.selected.set(null);
    refreshTrees(state);
    return true;
  }

  /**
   * Puts a file into `destDir`, asking when its name is taken there. Answers the new path
   * and whether it was renamed, or null when nothing was relocated.
   */
  async function relocateAsking(src: string, destDir: string, mode: RelocationMode): Promise<{ path: string; renamed: boolean } | null> {
    try {
      return { path: await deps.relocate(src, destDir, mode, 'strict'), renamed: false };
    } catch (failure) {
      if (hostErrorCode(failure) !== 'file_exists') {
        deps.showError(failure);
        return null;
      }
    }
    const choice = await deps.askConflict(baseName(src));
    if (choice === 'cancel') return null;
    try {
      const path = await deps.relocate(src, destDir, mode, choice);
      if (choice === 'rename') requestInlineRename(path, state);
      return { path, renamed: choice === 'rename' };
    } catch (failure) {
      deps.showError(failure);
      return null;
    }
  }

  /** Pastes the tree clipboard into `destDir`. */
  async function paste(destDir: string): Promise<void> {
    const clip = state.clipboard.get();
    if (!clip) return;
    const result = await relocateAsking(clip.path, destDir, clip.mode === 'cut' ? 'move' : 'copy');
    if (!result) return;
    if (clip.mode === 'cut') {
      const selectedMoved = pathsEqual(state.selected.get(), clip.path);
      followMove(clip.path, result.path);
      if (selectedMoved) state.selected.set(result.path);
      state.clipboard.set(null);
    }
    refreshTrees(state);
  }

  return { create, rename, remove, paste, relocateAsking, followMove };
}
