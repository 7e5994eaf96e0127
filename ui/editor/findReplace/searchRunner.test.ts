import { describe, expect, test } from 'vitest';

import { ChunkedSearch, findMatches, type MatchBatch, MatchList, type SearchJob, type SearchRequest } from './documentSearch';
import { scheduleSearch, type SearchResult, TEXT_CHUNK } from './searchRunner';

const request = (text: string, query: string, regex = false): SearchRequest => ({ text, query, matchCase: false, regex });

/** The matches a search of `text` gives when its text arrives in chunks of `size`. */
function searchInChunks(r: SearchRequest, size: number): MatchList {
  let list = new MatchList(r.text, new Int32Array(0));
  const search = new ChunkedSearch(r, (batch) => (list = list.concat(batch.matches)), { first: 2, intervalMs: 0, now: () => 0 });
  for (let from = 0; from < r.text.length || from === 0; from += size) search.add(r.text.slice(from, from + size), from + size >= r.text.length);
  return list;
}

describe('a text searched as it arrives in chunks', () => {
  const text = 'ab a\n\naaa 😀a\nb\n' + 'xa\n'.repeat(20) + 'a';
  test.each([
    ['a word', request(text, 'a')],
    ['start and end of lines', request(text, '^a|a$', true)],
    ['empty matches', request(text, 'x*', true)],
    ['an astral character', request(text, '😀')],
    ['an empty text', request('', 'a')],
  ])('%s: the same matches whatever the chunk size', (_name, r) => {
    const whole = findMatches(r);
    for (const size of [1, 2, 3, 7, 64, r.text.length + 1]) expect(searchInChunks(r, size).slice(0, Infinity)).toEqual(whole);
  });
});

/** A worker that answers at once with every match of the text it was sent, recording the messages. */
class RecordingWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: (() => void) | null = null;
  onmessageerror: (() => void) | null = null;
  readonly chunks: string[] = [];
  private search: ChunkedSearch | null = null;
  private awaited = 0;
  postMessage(data: SearchJob | string) {
    if (typeof data !== 'string') {
      this.awaited = data.length;
      this.search = new ChunkedSearch(data, (batch: MatchBatch) => this.onmessage?.({ data: batch } as MessageEvent), {
        first: data.firstBatch,
        intervalMs: 0,
        now: () => 0,
      });
      return;
    }
    this.chunks.push(data);
    this.awaited -= data.length;
    this.search!.add(data, this.awaited <= 0);
  }
  terminate() {}
}

test('a large text goes to the worker in chunks, and every match comes back', async () => {
  const text = 'the line\n'.repeat(Math.ceil((2.5 * TEXT_CHUNK) / 9));
  const worker = new RecordingWorker();
  const results: SearchResult[] = [];
  let chunksAtFirstUpdate = 0;
  await new Promise<void>((done) => {
    scheduleSearch(
      request(text, 'line'),
      (result) => {
        if (results.push(result) === 1) chunksAtFirstUpdate = worker.chunks.length;
        if (!('matches' in result) || result.complete) done();
      },
      () => worker as unknown as Worker,
      0,
    );
  });
  expect(worker.chunks.map((chunk) => chunk.length)).toEqual([TEXT_CHUNK, TEXT_CHUNK, text.length - 2 * TEXT_CHUNK]);
  const last = results.at(-1)!;
  expect('matches' in last && last.complete && last.matches.length).toBe(text.length / 9);
  // The first page came back before the rest of the text was sent.
  expect(chunksAtFirstUpdate).toBe(1);
});
