/**
 * The rows a root tree shows, in order, from its loaded children: the root row, then the
 * visible folders and documents below it. While filtering, only folders on the way to a kept
 * file show, all expanded, and only kept files. An inline name box takes the first place
 * inside the folder being created into, or the place of the entry being renamed.
 */
import type { DirEntry } from '../host/records';
import { baseName, isDocumentName } from './workspacePaths';

export type TreeRow =
  | { kind: 'root'; path: string; name: string; depth: 0; expanded: boolean }
  | { kind: 'folder'; path: string; name: string; depth: number; expanded: boolean }
  | { kind: 'file'; path: string; name: string; depth: number }
  | { kind: 'nameBox'; path: string; name: string; depth: number; creating: 'file' | 'folder' | null; isDir: boolean };

/** A name box in progress: creating into `parent`, or renaming `path`. */
export type NameEdit =
  | { kind: 'create'; parent: string; entry: 'file' | 'folder'; initial: string }
  | { kind: 'rename'; path: string; isDir: boolean };

export interface TreeView {
  root: string;
  isExpanded(folder: string): boolean;
  childrenOf(folder: string): readonly DirEntry[] | undefined;
}

/** Which files a filter keeps, and the folders on the way to them. */
export interface FilterResult {
  files: ReadonlySet<string>;
  folders: ReadonlySet<string>;
}

export function treeRows(view: TreeView, edit: NameEdit | null, filter: FilterResult | null): TreeRow[] {
  const rows: TreeRow[] = [];
  const rootOpen = filter ? true : view.isExpanded(view.root);
  rows.push({ kind: 'root', path: view.root, name: baseName(view.root), depth: 0, expanded: rootOpen });
  if (!rootOpen) return rows;

  const walk = (folder: string, depth: number) => {
    if (edit?.kind === 'create' && edit.parent === folder) {
      rows.push({ kind: 'nameBox', path: folder, name: edit.initial, depth, creating: edit.entry, isDir: edit.entry === 'folder' });
    }
    for (const entry of view.childrenOf(folder) ?? []) {
      if (entry.is_dir ? filter && !filter.folders.has(entry.path) : !isDocumentName(entry.name) || (filter && !filter.files.has(entry.path))) {
        continue;
      }
      if (edit?.kind === 'rename' && edit.path === entry.path) {
        rows.push({ kind: 'nameBox', path: entry.path, name: entry.name, depth, creating: null, isDir: entry.is_dir });
      } else if (entry.is_dir) {
        const open = filter ? true : view.isExpanded(entry.path);
        rows.push({ kind: 'folder', path: entry.path, name: entry.name, depth, expanded: open });
      } else {
        rows.push({ kind: 'file', path: entry.path, name: entry.name, depth });
      }
      if (entry.is_dir && (filter ? true : view.isExpanded(entry.path))) walk(entry.path, depth + 1);
    }
  };
  walk(view.root, 1);
  return rows;
}

/** Splits a shown name around every case-insensitive occurrence of the filter. */
export function highlightParts(name: string, filter: string): { text: string; hit: boolean }[] {
  const needle = filter.trim().toLowerCase();
  if (needle === '') return [{ text: name, hit: false }];
  const lower = name.toLowerCase();
  const parts: { text: string; hit: boolean }[] = [];
  let at = 0;
  for (let hit = lower.indexOf(needle); hit >= 0; hit = lower.indexOf(needle, hit + needle.length)) {
    if (hit > at) parts.push({ text: name.slice(at, hit), hit: false });
    parts.push({ text: name.slice(hit, hit + needle.length), hit: true });
    at = hit + needle.length;
  }
  if (at < name.length) parts.push({ text: name.slice(at), hit: false });
  return parts;
}
