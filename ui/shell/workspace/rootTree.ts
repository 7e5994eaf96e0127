/**
 * One root folder of the tree in memory: the loaded children of each folder (in the host's
 * order, without asset folders), the expanded folders and whether the root is expanded.
 * Folders are listed when first expanded or shown; a refresh reloads only what is loaded.
 * Every change of the expansion is stored at once.
 */
import type { DirEntry } from '../host/records';
import type { Settings } from '../settings/settingsTable';
import { isInside, rebasePath } from './workspacePaths';
import { isAssetFolderName } from './workspacePaths';

export interface RootTreeDeps {
  listDir(path: string): Promise<DirEntry[]>;
  settings: Pick<Settings, 'treeExpansion'>;
}

export type RootTree = ReturnType<typeof createRootTree>;

export function createRootTree(root: string, deps: RootTreeDeps) {
  const stored = deps.settings.treeExpansion.get()[root];
  let rootExpanded = stored?.rootExpanded ?? true;
  let expanded = new Set(stored?.expanded ?? []);
  let children = new Map<string, DirEntry[]>();
  /** Raised by every load, so a listing overtaken by a newer one of the same folder is dropped. */
  const loads = new Map<string, number>();
  const listeners = new Set<() => void>();
  let version = 0;

  function changed(): void {
    version++;
    for (const listener of [...listeners]) listener();
  }

  function storeExpansion(): void {
    const map = { ...deps.settings.treeExpansion.get() };
    map[root] = { rootExpanded, expanded: [...expanded] };
    deps.settings.treeExpansion.set(map);
  }

  async function load(folder: string): Promise<void> {
    const mine = (loads.get(folder) ?? 0) + 1;
    loads.set(folder, mine);
    let entries: DirEntry[];
    try {
      entries = (await deps.listDir(folder)).filter((entry) => !(entry.is_dir && isAssetFolderName(entry.name)));
    } catch {
      entries = [];
    }
    if (loads.get(folder) !== mine) return;
    children = new Map(children).set(folder, entries);
    changed();
  }

  function ensureLoaded(folder: string): Promise<void> {
    return children.has(folder) ? Promise.resolve() : load(folder);
  }

  /** Loads the root and every expanded folder on the way that is shown. */
  function loadShown(): Promise<void> {
    const pending = [load(root)];
    for (const folder of expanded) pending.push(load(folder));
    return Promise.all(pending).then(() => undefined);
  }

  function setExpanded(folder: string, open: boolean): void {
    if (folder === root) {
      if (rootExpanded === open) return;
      rootExpanded = open;
    } else {
      if (expanded.has(folder) === open) return;
      expanded = new Set(expanded);
      if (open) expanded.add(folder);
      else expanded.delete(folder);
    }
    // The listing goes to the host before the settings save, which it would otherwise wait behind.
    if (open) void ensureLoaded(folder);
    storeExpansion();
    changed();
  }

  return {
    root,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** Raised on every change, for components that compare. */
    version: () => version,
    isRootExpanded: () => rootExpanded,
    isExpanded: (folder: string) => (folder === root ? rootExpanded : expanded.has(folder)),
    childrenOf: (folder: string): readonly DirEntry[] | undefined => children.get(folder),
    load: loadShown,
    ensureLoaded,
    setExpanded,
    toggle(folder: string): void {
      setExpanded(folder, !(folder === root ? rootExpanded : expanded.has(folder)));
    },
    /** Expands the root and every folder from it down to the folder holding `path`, loading them. */
    async expandTo(path: string): Promise<void> {
      if (!isInside(path, root) || path === root) return;
      const chain: string[] = [];
      for (let folder = parentWithin(path); folder !== null && folder !== root; folder = parentWithin(folder)) chain.unshift(folder);
      let change = !rootExpanded;
      rootExpanded = true;
      const next = new Set(expanded);
      for (const folder of chain) if (!next.has(folder)) (next.add(folder), (change = true));
      if (change) {
        expanded = next;
        storeExpansion();
        changed();
      }
      await ensureLoaded(root);
      for (const folder of chain) await ensureLoaded(folder);
    },
    /** Reloads the root, every expanded folder and every folder already loaded. */
    refresh(): Promise<void> {
      const folders = new Set<string>([root, ...expanded, ...children.keys()]);
      return Promise.all([...folders].map((folder) => load(folder))).then(() => undefined);
    },
    /** Moves expanded folders and loaded children inside `oldPath` onto `newPath`. */
    rebase(oldPath: string, newPath: string): void {
      expanded = new Set([...expanded].map((folder) => rebasePath(folder, oldPath, newPath)));
      children = new Map([...children].map(([folder, list]) => [rebasePath(folder, oldPath, newPath), list]));
      storeExpansion();
      changed();
    },
    /** Forgets expanded folders and loaded children inside `path`. */
    forget(path: string): void {
      expanded = new Set([...expanded].filter((folder) => !isInside(folder, path)));
      children = new Map([...children].filter(([folder]) => !isInside(folder, path)));
      storeExpansion();
      changed();
    },
  };

  function parentWithin(path: string): string | null {
    const at = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (at <= 0) return null;
    const parent = path.slice(0, at);
    return isInside(parent, root) ? parent : null;
  }
}
