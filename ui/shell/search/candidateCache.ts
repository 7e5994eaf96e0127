/**
 * The candidate list of quick open and the workspace search, cached: a request with the
 * same folders and recent files within five seconds of the list's making gets the same
 * list, even while it is still being built.
 */

/** How long a candidate list is reused. */
export const CANDIDATE_CACHE_MS = 5000;

/** Builds a candidate list (the host walks the folders). */
export type CandidateSource = (folders: readonly string[], recent: readonly string[]) => Promise<string[]>;

export interface CandidateCache {
  /** The candidates of these folders and recent files. */
  get(folders: readonly string[], recent: readonly string[]): Promise<string[]>;
  /** Drops the cached list, so the next request builds a new one. */
  forget(): void;
}

export function createCandidateCache(source: CandidateSource, now: () => number = () => Date.now()): CandidateCache {
  let entry: { key: string; made: number; list: Promise<string[]> } | null = null;
  return {
    get(folders, recent) {
      const key = JSON.stringify([folders, recent]);
      const time = now();
      if (entry && entry.key === key && time - entry.made < CANDIDATE_CACHE_MS) return entry.list;
      const list = source(folders, recent);
      const made = { key, made: time, list };
      entry = made;
      // A failed build is not kept for the next request.
      list.catch(() => {
        if (entry === made) entry = null;
      });
      return list;
    },
    forget() {
      entry = null;
    },
  };
}
