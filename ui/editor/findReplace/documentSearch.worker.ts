/**
 * The find dialog's background worker: answers one search job with its packed matches in
 * batches. The text comes after the job in chunks and each is searched as it comes, so the
 * first page goes out before the page has even sent the whole text.
 */
import { ChunkedSearch, type SearchJob } from './documentSearch';

/** How often the count grows while a long search runs. */
const BATCH_INTERVAL_MS = 50;

let search: ChunkedSearch | null = null;
let awaited = 0;

self.onmessage = ({ data }: MessageEvent<SearchJob | string>) => {
  if (typeof data !== 'string') {
    search = new ChunkedSearch(data, (batch) => self.postMessage(batch, { transfer: [batch.matches.buffer] }), {
      first: data.firstBatch,
      intervalMs: BATCH_INTERVAL_MS,
      now: () => performance.now(),
    });
    awaited = data.length;
    return;
  }
  awaited -= data.length;
  search?.add(data, awaited <= 0);
};
