/**
 * Running one search request in a background worker of its own: the page only posts the
 * request and receives the packed matches in batches, the first page first; a newer request
 * or closing ends the worker.
 */
import { RESULTS_PER_PAGE } from '../../shell/search/MatchPages';
import { type MatchBatch, MatchList, type SearchJob, type SearchRequest } from './documentSearch';

/** The wait after the last change of text, query or option before a search starts. */
export const SEARCH_DEBOUNCE_MS = 120;

/** Starts the worker of one search. */
export type StartSearchWorker = () => Worker;

/**
 * The result of one request so far: the matches found (all of them once `complete`), or
 * "failed" when its worker broke or could not start.
 */
export type SearchResult =
  | { request: SearchRequest; matches: MatchList; complete: boolean }
  | { request: SearchRequest; failed: true };

/** The program's search worker. */
export const startDocumentSearchWorker: StartSearchWorker = () =>
  new Worker(new URL('./documentSearch.worker.ts', import.meta.url), { type: 'module' });

/**
 * Searches `request` after the debounce in a fresh worker and hands each batch of its answer
 * to `update`, with every match so far; the last update is complete or failed. Answers the
 * function that cancels it (the timer, or the worker that runs).
 */
export function scheduleSearch(
  request: SearchRequest,
  update: (result: SearchResult) => void,
  startWorker: StartSearchWorker = startDocumentSearchWorker,
  delay = SEARCH_DEBOUNCE_MS,
): () => void {
  let worker: Worker | null = null;
  let ended = false;
  let matches = new MatchList(request.text, new Int32Array(0));
  const finish = (result: SearchResult) => {
    if (ended) return;
    ended = true;
    worker?.terminate();
    update(result);
  };
  const timer = setTimeout(() => {
    try {
      worker = startWorker();
      worker.onmessage = ({ data }: MessageEvent<MatchBatch>) => {
        if (ended) return;
        matches = matches.concat(data.matches);
        if (data.done) finish({ request, matches, complete: true });
        else update({ request, matches, complete: false });
      };
      worker.onerror = () => finish({ request, failed: true });
      worker.onmessageerror = () => finish({ request, failed: true });
      worker.postMessage({ ...request, firstBatch: RESULTS_PER_PAGE } satisfies SearchJob);
    } catch {
      finish({ request, failed: true });
    }
  }, delay);
  return () => {
    ended = true;
    clearTimeout(timer);
    worker?.terminate();
  };
}
