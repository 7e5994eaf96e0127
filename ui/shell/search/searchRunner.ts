/**
 * The workspace search behind the dialog: whenever the query or an option changes, the
 * hits are cleared and, for a non-empty query in scope with a valid pattern, a search
 * starts 280 ms later unless another change comes first. A change, or closing, cancels the
 * running search; only the newest search may set the results. Hits are shown as they
 * arrive.
 */
import type { WorkspaceSearchRequest } from '../host/commands';
import type { WorkspaceSearchSummary } from '../host/records';
import { HITS_PER_PAGE, isValidPattern, type SearchHit } from './searchHits';

/** How long typing must pause before a search starts. */
export const SEARCH_DELAY_MS = 280;

/** What the dialog shows. */
export interface SearchView {
  /** The hits so far (the array grows while a search runs; `revision` counts changes). */
  hits: SearchHit[];
  revision: number;
  /** A search is waiting or running. */
  searching: boolean;
  /** The pattern is refused (by the page's engine, or the search failed). */
  invalid: boolean;
  /** The last search for the current query and options has finished. */
  finished: boolean;
  /** The file count of the last finished search (0 before the first). */
  files: number;
}

/** What the dialog asks for. */
export interface SearchInput {
  query: string;
  filenameOnly: boolean;
  useRegex: boolean;
  /** The workspace folders; none means no scope. */
  folders: readonly string[];
}

export interface SearchRunnerDeps {
  search(request: WorkspaceSearchRequest, onHits: (hits: SearchHit[]) => void): Promise<WorkspaceSearchSummary>;
  cancel(): void;
  onChange(view: SearchView): void;
  delayMs?: number;
  /**
   * Runs a callback before a coming paint (the page's `requestAnimationFrame`, perhaps after a
   * pause). With it the hits of batches that arrive until then, once the first page is full,
   * are shown together, once; without it every batch is shown as it arrives.
   */
  nextFrame?: (callback: () => void) => void;
}

export interface SearchRunner {
  update(input: SearchInput): void;
  /** Cancels what is waiting or running; nothing is reported afterwards. */
  dispose(): void;
}

export function createSearchRunner(deps: SearchRunnerDeps): SearchRunner {
  let view: SearchView = { hits: [], revision: 0, searching: false, invalid: false, finished: false, files: 0 };
  let generation = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let running = false;
  let disposed = false;
  // Hits have arrived that no published view has counted yet.
  let unpublished = false;

  const publish = (changes: Partial<SearchView>) => {
    unpublished = false;
    view = { ...view, ...changes, revision: view.revision + 1 };
    if (!disposed) deps.onChange(view);
  };

  // Each batch would otherwise cost the dialog a render of its page; a frame shows one.
  // Batches that fill the first page are shown at once: that page is what the user awaits.
  function publishArrivedHits(firstPageFilling: boolean): void {
    if (!deps.nextFrame || firstPageFilling) return publish({});
    if (unpublished) return;
    unpublished = true;
    deps.nextFrame(() => {
      if (unpublished) publish({});
    });
  }

  function stop(): void {
    generation++;
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (running) deps.cancel();
    running = false;
  }

  function run(mine: number, request: WorkspaceSearchRequest): void {
    timer = null;
    running = true;
    const hits = view.hits;
    deps
      .search(request, (batch) => {
        if (mine !== generation) return;
        const firstPageFilling = hits.length < HITS_PER_PAGE;
        for (const hit of batch) hits.push(hit);
        publishArrivedHits(firstPageFilling);
      })
      .then(
        (summary) => {
          if (mine !== generation) return;
          running = false;
          publish({ searching: false, finished: true, files: summary.files });
        },
        () => {
          if (mine !== generation) return;
          running = false;
          publish({ searching: false, invalid: true });
        },
      );
  }

  return {
    update(input) {
      stop();
      const query = input.query.trim();
      const cleared = { hits: [] as SearchHit[], finished: false };
      if (query === '' || input.folders.length === 0) {
        publish({ ...cleared, searching: false, invalid: false });
        return;
      }
      if (input.useRegex && !isValidPattern(query)) {
        publish({ ...cleared, searching: false, invalid: true });
        return;
      }
      publish({ ...cleared, searching: true, invalid: false });
      const mine = generation;
      const request = { folders: input.folders, recent: [], query, filenameOnly: input.filenameOnly, useRegex: input.useRegex };
      timer = setTimeout(() => run(mine, request), deps.delayMs ?? SEARCH_DELAY_MS);
    },
    dispose() {
      stop();
      disposed = true;
    },
  };
}
