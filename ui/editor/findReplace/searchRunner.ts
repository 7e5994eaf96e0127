/**
 * Running one search request in a background worker of its own: the page only posts the
 * request, its text in chunks, and receives the packed matches in batches, the first page
 * first; a newer request or closing ends the worker.
 */
import { RESULTS_PER_PAGE } from '../../shell/search/MatchPages';
import { type MatchBatch, MatchList, type SearchJob, type SearchRequest } from './documentSearch';

/** The wait after the last change of text, query or option before a search starts. */
export const SEARCH_DEBOUNCE_MS = 120;

/**
 * The text goes to the worker in chunks of this many characters, one a task: copying a
 * whole large document into one message would hold the page for as long as the copy takes.
 */
export const TEXT_CHUNK = 128 * 1024;

/** Runs `step` in a task of its own, after whatever waits (no timer clamping). */
function nextTask(step: () => void): void {
  if (typeof MessageChannel !== 'function') {
    setTimeout(step, 0);
    return;
  }
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    step();
  };
  channel.port2.postMessage(null);
}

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
      const { text, query, matchCase, regex } = request;
      worker.postMessage({ query, matchCase, regex, length: text.length, firstBatch: RESULTS_PER_PAGE } satisfies SearchJob);
      const sendText = (from: number) => {
        if (ended || !worker) return;
        worker.postMessage(text.slice(from, from + TEXT_CHUNK));
        if (from + TEXT_CHUNK < text.length) nextTask(() => sendText(from + TEXT_CHUNK));
      };
      sendText(0);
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
