/**
 * Filtering the tree: every Markdown file below a root (breadth first, skipping folders
 * whose names begin with "."), gathered once and kept for a few seconds, then the files
 * whose path relative to the root contains the filter. The listings gathered on the way are
 * kept too, so the filtered tree shows the host's order.
 */
import type { DirEntry } from '../host/records';
import type { FilterResult } from './treeRows';
import { isMarkdownName, relativePath } from './workspacePaths';

/** How long a gathered candidate list is reused, in milliseconds. */
export const CANDIDATE_CACHE_MS = 5000;

export interface Candidates {
  files: string[];
  listings: Map<string, DirEntry[]>;
}

/**
 * Lists many folders at once, answering each folder's entries in order, or null for a
 * folder that cannot be listed.
 */
export type ListFolders = (paths: string[]) => Promise<(DirEntry[] | null)[]>;

/**
 * Lists every folder below `root` breadth first, a whole level in one request to the host;
 * unreadable folders count as empty.
 */
export async function gatherCandidates(root: string, listFolders: ListFolders): Promise<Candidates> {
  const files: string[] = [];
  const listings = new Map<string, DirEntry[]>();
  let level = [root];
  while (level.length > 0) {
    const listed = await listFolders(level).catch(() => [] as (DirEntry[] | null)[]);
    const next: string[] = [];
    level.forEach((folder, i) => {
      const entries = listed[i] ?? [];
      listings.set(folder, entries);
      for (const entry of entries) {
        if (entry.is_dir) {
          if (!entry.name.startsWith('.')) next.push(entry.path);
        } else if (isMarkdownName(entry.name)) files.push(entry.path);
      }
    });
    level = next;
  }
  return { files, listings };
}

/** A cache of candidate lists per root, each kept `CANDIDATE_CACHE_MS`. */
export function createCandidateCache(listFolders: ListFolders, now: () => number = Date.now) {
  const cache = new Map<string, { at: number; list: Promise<Candidates> }>();
  return {
    get(root: string): Promise<Candidates> {
      const hit = cache.get(root);
      if (hit && now() - hit.at < CANDIDATE_CACHE_MS) return hit.list;
      const list = gatherCandidates(root, listFolders);
      cache.set(root, { at: now(), list });
      return list;
    },
    clear: () => cache.clear(),
  };
}

/** The kept files and the folders on the way to them, for a trimmed, non-empty filter. */
export function filterCandidates(root: string, files: readonly string[], filter: string): FilterResult {
  const needle = filter.trim().toLowerCase();
  const lowered = loweredRelativePaths(root, files);
  const kept = new Set<string>();
  const folders = new Set<string>();
  const rootLength = root.length;
  for (let i = 0; i < files.length; i++) {
    if (!lowered[i].includes(needle)) continue;
    const file = files[i];
    kept.add(file);
    // Every folder from the file's own up to (not including) the root.
    for (let at = Math.max(file.lastIndexOf('/'), file.lastIndexOf('\\')); at > rootLength; ) {
      const folder = file.slice(0, at);
      if (folders.has(folder)) break;
      folders.add(folder);
      at = Math.max(folder.lastIndexOf('/'), folder.lastIndexOf('\\'));
    }
  }
  return { files: kept, folders };
}

/** The lower-cased paths below the root of one candidate list, computed once per list. */
const loweredCache = new WeakMap<readonly string[], string[]>();

function loweredRelativePaths(root: string, files: readonly string[]): string[] {
  let lowered = loweredCache.get(files);
  if (!lowered) {
    lowered = files.map((file) => relativePath(root, file).toLowerCase());
    loweredCache.set(files, lowered);
  }
  return lowered;
}
