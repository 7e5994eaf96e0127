/**
 * What all trees of the sidebar share: the selected path, the tree clipboard, the filter
 * text, the folder a drag over the window points at, and the refresh counter that makes
 * every tree reload what it shows.
 */
import { observable } from './observable';

/** Files put aside by Cut or Copy in the tree. */
export interface TreeClipboard {
  mode: 'copy' | 'cut';
  path: string;
}

/** A pending inline rename a flow asks a tree to start (after "Rename" in the conflict question). */
export interface RenameRequest {
  path: string;
  serial: number;
}

export function createWorkspaceState() {
  return {
    selected: observable<string | null>(null),
    clipboard: observable<TreeClipboard | null>(null),
    filter: observable(''),
    dropTarget: observable<string | null>(null),
    refreshCounter: observable(0),
    renameRequest: observable<RenameRequest | null>(null),
  };
}

export type WorkspaceState = ReturnType<typeof createWorkspaceState>;

/** The page's shared tree state. */
export const workspaceState = createWorkspaceState();

/** Makes every tree reload its loaded folders. */
export function refreshTrees(state: WorkspaceState = workspaceState): void {
  state.refreshCounter.update((n) => n + 1);
}

/** Asks the tree that holds `path` to reveal it and open its name box. */
export function requestInlineRename(path: string, state: WorkspaceState = workspaceState): void {
  state.renameRequest.set({ path, serial: (state.renameRequest.get()?.serial ?? 0) + 1 });
}
