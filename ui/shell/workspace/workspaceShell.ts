/**
 * The page's workspace: its folders, their trees, the sidebar state, the tree's file
 * operations, and the wiring to the host (watching, `dir-changed`, the start-up restore,
 * reveal requests, the recent-files limit, the active document's selection).
 */
import { pendingImages } from '../assets';
import { addDocumentLoadListener, documentActions, documentStore } from '../documents/documentShell';
import { toastNotices } from '../documents/notices';
import { dialogs } from '../frame/dialogService';
import { createDir, createFile, isDirectory, listDir, listDirs, removePath, renamePath, unwatchDir, watchDirs } from '../host/commands';
import { endableSubscription, onDirChanged } from '../host/events';
import { onFileDrag, openFoldersDialog, windowScaleFactor } from '../platformServices';
import { settings } from '../settings/settingsTable';
import { settingsStore } from '../settings/store';
import { askFileConflict } from './conflictQuestion';
import { createDirChangeRefresh } from './dirChangeRefresh';
import { createFileDropHandler, dropFolderOf } from './fileDrops';
import { removeDocumentWithAssets } from './documentRemoval';
import { trimRecentFiles } from './recentList';
import { relocateDocument } from './relocation';
import { onRevealRequest } from './revealRequests';
import { createRootTree, type RootTree } from './rootTree';
import { createSidebarState } from './sidebarState';
import { createCandidateCache } from './treeFilter';
import { createTreeActions } from './treeActions';
import { createWorkspace } from './workspaceFolders';
import { isInside } from './workspacePaths';
import { refreshTrees, workspaceState } from './workspaceState';

export const workspace = createWorkspace({
  settings,
  listDir,
  watchDirs,
  unwatchDir,
  showError: (failure) => toastNotices.error(failure),
});

export const sidebar = createSidebarState({
  settings,
  leaveFocusMode: () => {
    if (documentStore.getState().focusMode) documentStore.toggleFocusMode();
  },
});

/** One tree per shown root, kept while the root is shown. */
export const rootTrees = new Map<string, RootTree>();

function syncTrees(): void {
  const roots = workspace.folders.get();
  for (const root of [...rootTrees.keys()]) if (!roots.includes(root)) rootTrees.delete(root);
  for (const root of roots) {
    if (rootTrees.has(root)) continue;
    const tree = createRootTree(root, { listDir, settings });
    rootTrees.set(root, tree);
    // Listed at once, ahead of the watching of the new folder list, which the host does first otherwise.
    void tree.load();
  }
}
workspace.folders.subscribe(syncTrees);

/** The tree that holds `path`, if any. */
export function treeHolding(path: string): RootTree | undefined {
  return [...rootTrees.values()].find((tree) => isInside(path, tree.root));
}

export const candidateCache = createCandidateCache((paths) => listDirs(paths));

function localDate(now = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

export const treeActions = createTreeActions({
  store: documentStore,
  documents: documentActions,
  settings,
  state: workspaceState,
  trees: () => rootTrees.values(),
  createFile,
  createDir,
  renamePath,
  removePath,
  removeDocument: removeDocumentWithAssets,
  relocate: relocateDocument,
  confirm: (message) => dialogs.confirm({ message }),
  askConflict: askFileConflict,
  dropPendingImages: (id) => pendingImages.dropOwner(id),
  today: () => localDate(),
  showError: (failure) => toastNotices.error(failure),
});

/** "Open Folder": asks for folders and adds them to the workspace, showing the Files panel. */
export async function openFolder(): Promise<void> {
  let chosen: string[];
  try {
    chosen = await openFoldersDialog();
  } catch (failure) {
    toastNotices.error(failure);
    return;
  }
  if (chosen.length === 0) return;
  workspace.addFolders(chosen);
  sidebar.showPanel('files');
}

/** Shows a file in the tree: the Files panel, no filter, the file selected. */
export function revealInTree(path: string): void {
  sidebar.showPanel('files');
  workspaceState.filter.set('');
  workspaceState.selected.set(path);
}

const handleFileDrag = createFileDropHandler({
  folderAt: (x, y) => dropFolderOf(document.elementFromPoint(x, y)),
  scaleFactor: windowScaleFactor,
  setDropTarget: (folder) => workspaceState.dropTarget.set(folder),
  isDirectory,
  addFolders: (paths) => {
    workspace.addFolders(paths);
    sidebar.showPanel('files');
  },
  copyAsking: (src, destDir) => treeActions.relocateAsking(src, destDir, 'copy'),
  refreshTrees: () => refreshTrees(),
  openExternal: (path) => void documentActions.loadFile(path, { external: true }),
  notices: toastNotices,
});

/** Restores the workspace when the page is idle (at most two seconds later). */
function restoreWhenIdle(): void {
  const run = () => void workspace.restore();
  if ('requestIdleCallback' in window) window.requestIdleCallback(run, { timeout: 2000 });
  else setTimeout(run, 0);
}

/** Starts the workspace's wiring; answers the function that ends it. */
export function startWorkspaceShell(options: { restore: boolean }): () => void {
  sidebar.readSettings();
  if (options.restore) restoreWhenIdle();
  const stopDrags = onFileDrag((event) => void handleFileDrag(event));
  const dirChanges = createDirChangeRefresh(() => refreshTrees());
  const stopDirEvents = endableSubscription(onDirChanged(() => dirChanges.changed()));
  const stopDirChanged = () => {
    stopDirEvents();
    dirChanges.stop();
  };
  const stopReveal = onRevealRequest(revealInTree);
  const stopLoads = addDocumentLoadListener(workspace.addDocumentFolder);
  const stopLimit = settings.recentFilesLimit.subscribe(() => trimRecentFiles(settings, settingsStore.read(settings.recent.key)));
  // The selection follows the active document (when it changes) while it lies inside a workspace folder.
  let followed: string | null = null;
  const follow = (force = false) => {
    const path = documentStore.getActive().path;
    if (path === followed && !force) return;
    followed = path;
    if (path && workspace.folders.get().some((root) => isInside(path, root))) workspaceState.selected.set(path);
  };
  const stopFollow = documentStore.subscribe(() => follow());
  const stopFolders = workspace.folders.subscribe(() => {
    follow(true);
    const clip = workspaceState.clipboard.get();
    if (clip && !workspace.folders.get().some((root) => isInside(clip.path, root))) workspaceState.clipboard.set(null);
  });
  return () => {
    stopDrags();
    stopDirChanged();
    stopReveal();
    stopLimit();
    stopFollow();
    stopFolders();
    stopLoads();
    void workspace.stopWatching();
  };
}
