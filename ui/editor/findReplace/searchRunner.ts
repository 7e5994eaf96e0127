/**
 * Running one search request in a background worker of its own: the page only posts the
 * request and receives the packed matches; a newer request or closing ends the worker.
 */
import { MatchList, type SearchRequest } from './documentSearch';

/** The wait after the last change of text, query or option before a search starts. */
export const SEARCH_DEBOUNCE_MS = 120;

/** Starts the worker of one search. */
export type StartSearchWorker = () => Worker;

/** The result of one request: its matches, or "failed" when its worker broke or could not start. */
export type SearchResult = { request: SearchRequest; matches: MatchList } | { request: SearchRequest; failed: true };

/** The program's search worker. */
export const startDocumentSearchWorker: StartSearchWorker = () =>
  new Worker(new URL('./documentSearch.worker.ts', import.meta.url), { type: 'module' });

/**
 * Searches `request` after the debounce in a fresh worker and hands its one answer to
 * `done`. Answers the function that cancels it (the timer, or the worker that runs).
 */
export function scheduleSearch(
  request: SearchRequest,
  done: (result: SearchResult) => void,
  startWorker: StartSearchWorker = startDocumentSearchWorker,
  delay = SEARCH_DEBOUNCE_MS,
): () => void {
  let worker: Worker | null = null;
  let ended = false;
  const finish = (result: SearchResult) => {
    if (ended) return;
    ended = true;
    worker?.terminate();
    done(result);
  };
  const timer = setTimeout(() => {
    try {
      worker = startWorker();
      worker.onmessage = (event: MessageEvent<Int32Array>) => finish({ request, matches: new MatchList(request.text, event.data) });
      worker.onerror = () => finish({ request, failed: true });
      worker.onmessageerror = () => finish({ request, failed: true });
      worker.postMessage(request);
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
