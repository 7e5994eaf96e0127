/**
 * The find dialog's background worker: answers one search job with its packed matches in
 * batches, the first page first, so the list shows while the rest is still counted.
 */
import { streamMatches, type SearchJob } from './documentSearch';

/** How often the count grows while a long search runs. */
const BATCH_INTERVAL_MS = 50;

self.onmessage = (event: MessageEvent<SearchJob>) => {
  streamMatches(event.data, (batch) => self.postMessage(batch, { transfer: [batch.matches.buffer] }), {
    first: event.data.firstBatch,
    intervalMs: BATCH_INTERVAL_MS,
    now: () => performance.now(),
  });
};
