/**
 * Hits of the workspace search as the dialog shows them: pages of a hundred, grouped by
 * file within a page, each hit with a short snippet around its match.
 */

import type { WorkspaceSearchHit } from '../host/records';

/** One hit: the file, the 1-based line, the line's text and the match's offsets in it. */
export type SearchHit = WorkspaceSearchHit;

/** Hits per page. */
export const HITS_PER_PAGE = 100;

const BEFORE_CHARS = 40;
const AFTER_CHARS = 60;

/** The parts of a hit's snippet: the text before the match, the match, the text after. */
export interface Snippet {
  before: string;
  match: string;
  after: string;
}

/** The snippet of a hit: at most 40 characters before the match and 60 after, cut with "…". */
export function snippetOf(hit: SearchHit): Snippet {
  const before = hit.lineText.slice(0, hit.matchStart);
  const after = hit.lineText.slice(hit.matchEnd);
  return {
    before: before.length > BEFORE_CHARS ? `…${before.slice(-BEFORE_CHARS)}` : before,
    match: hit.lineText.slice(hit.matchStart, hit.matchEnd),
    after: after.length > AFTER_CHARS ? `${after.slice(0, AFTER_CHARS)}…` : after,
  };
}

/** The page (from 0) that holds the hit at `index`. */
export function pageOf(index: number): number {
  return Math.floor(Math.max(0, index) / HITS_PER_PAGE);
}

/** How many pages `total` hits fill. */
export function pageCount(total: number): number {
  return Math.ceil(total / HITS_PER_PAGE);
}

/** The range text of a page: "101–200 / 250". */
export function pageRangeText(page: number, total: number): string {
  const offset = page * HITS_PER_PAGE;
  return `${offset + 1}–${Math.min(offset + HITS_PER_PAGE, total)} / ${total}`;
}

/** A run of hits of one file on a page, with the index of each hit among all hits. */
export interface HitGroup {
  path: string;
  hits: { hit: SearchHit; index: number }[];
}

/** The hits of one page, grouped by file in order of appearance. */
export function pageGroups(hits: readonly SearchHit[], page: number): HitGroup[] {
  const groups: HitGroup[] = [];
  const byPath = new Map<string, HitGroup>();
  const end = Math.min(hits.length, (page + 1) * HITS_PER_PAGE);
  for (let index = page * HITS_PER_PAGE; index < end; index++) {
    const hit = hits[index];
    let group = byPath.get(hit.path);
    if (!group) {
      group = { path: hit.path, hits: [] };
      byPath.set(hit.path, group);
      groups.push(group);
    }
    group.hits.push({ hit, index });
  }
  return groups;
}

/** Whether `query` compiles as a regular expression of the page's own engine, without flags. */
export function isValidPattern(query: string): boolean {
  try {
    new RegExp(query);
    return true;
  } catch {
    return false;
  }
}
