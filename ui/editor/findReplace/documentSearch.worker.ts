/** The find dialog's background worker: answers one search request with its packed matches. */
import { packMatches, type SearchRequest } from './documentSearch';

self.onmessage = (event: MessageEvent<SearchRequest>) => {
  const packed = packMatches(event.data);
  self.postMessage(packed, { transfer: [packed.buffer] });
};
