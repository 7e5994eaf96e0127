import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { WorkspaceSearchRequest } from '../host/commands';
import type { WorkspaceSearchSummary } from '../host/records';
import type { SearchHit } from './searchHits';
import { createSearchRunner, SEARCH_DELAY_MS, type SearchInput, type SearchView } from './searchRunner';

interface Call {
  request: WorkspaceSearchRequest;
  onHits: (hits: SearchHit[]) => void;
  resolve: (summary: WorkspaceSearchSummary) => void;
  reject: (failure: unknown) => void;
}

function setup(nextFrame?: (callback: () => void) => void) {
  const calls: Call[] = [];
  const views: SearchView[] = [];
  const cancel = vi.fn();
  const runner = createSearchRunner({
    search: (request, onHits) =>
      new Promise((resolve, reject) => calls.push({ request, onHits, resolve, reject })),
    cancel,
    onChange: (view) => views.push(view),
    nextFrame,
  });
  return { calls, views, cancel, runner, last: () => views[views.length - 1] };
}

const input = (query: string, more: Partial<SearchInput> = {}): SearchInput => ({
  query,
  filenameOnly: false,
  useRegex: false,
  folders: ['/w'],
  ...more,
});
const hit = (line: number): SearchHit => ({ path: '/w/a.md', line, lineText: 'x', matchStart: 0, matchEnd: 1 });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('createSearchRunner', () => {
  it('searches the trimmed query once typing has paused, with no recent files', () => {
    const { calls, runner, last } = setup();
    runner.update(input('no'));
    vi.advanceTimersByTime(SEARCH_DELAY_MS - 1);
    runner.update(input(' notes ', { useRegex: true }));
    expect(last().searching).toBe(true);
    vi.advanceTimersByTime(SEARCH_DELAY_MS - 1);
    expect(calls).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(calls.map((c) => c.request)).toEqual([
      { folders: ['/w'], recent: [], query: 'notes', filenameOnly: false, useRegex: true },
    ]);
  });

  it('shows hits as they arrive and the file count when done', async () => {
    const { calls, runner, last } = setup();
    runner.update(input('x'));
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    calls[0].onHits([hit(1), hit(2)]);
    expect(last().hits.map((h) => h.line)).toEqual([1, 2]);
    expect(last().searching).toBe(true);
    calls[0].resolve({ files: 7, hits: 2 });
    await vi.runAllTimersAsync();
    expect(last()).toMatchObject({ searching: false, finished: true, files: 7, invalid: false });
  });

  it('with frames, shows batches at once until the first page is full, then once a frame', async () => {
    const frames: (() => void)[] = [];
    const { calls, views, runner, last } = setup((callback) => frames.push(callback));
    const lines = (from: number, count: number) => Array.from({ length: count }, (_, i) => hit(from + i));
    runner.update(input('x'));
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    const before = views.length;
    calls[0].onHits(lines(1, 60));
    expect(views.length).toBe(before + 1);
    calls[0].onHits(lines(61, 60));
    expect(views.length).toBe(before + 2);
    expect(last().hits).toHaveLength(120);
    calls[0].onHits(lines(121, 1));
    calls[0].onHits(lines(122, 2));
    calls[0].onHits(lines(124, 1));
    expect(views.length).toBe(before + 2);
    expect(frames).toHaveLength(1);
    frames.shift()!();
    expect(views.length).toBe(before + 3);
    expect(last().hits.map((h) => h.line)).toEqual(lines(1, 124).map((h) => h.line));

    // Hits of the last frame are counted by the finished view, and the frame adds nothing.
    calls[0].onHits([hit(125)]);
    calls[0].resolve({ files: 1, hits: 125 });
    await vi.runAllTimersAsync();
    expect(last()).toMatchObject({ finished: true, searching: false });
    expect(last().hits).toHaveLength(125);
    const finished = views.length;
    frames.shift()!();
    expect(views.length).toBe(finished);
  });

  it.each([
    ['an empty query', input('   '), false],
    ['no workspace folder', input('x', { folders: [] }), false],
    ['an invalid pattern with Regex on', input('a(', { useRegex: true }), true],
  ])('runs nothing for %s', (_what, given, invalid) => {
    const { calls, runner, last } = setup();
    runner.update(given);
    vi.advanceTimersByTime(SEARCH_DELAY_MS * 2);
    expect(calls).toHaveLength(0);
    expect(last()).toMatchObject({ hits: [], searching: false, invalid });
  });

  it('a newer query cancels the running search and ignores what it still sends', async () => {
    const { calls, runner, cancel, last } = setup();
    runner.update(input('old'));
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    calls[0].onHits([hit(1)]);
    runner.update(input('new'));
    expect(cancel).toHaveBeenCalledTimes(1);
    expect(last().hits).toEqual([]);
    calls[0].onHits([hit(2)]);
    calls[0].reject('search_cancelled');
    await vi.runAllTimersAsync();
    expect(last()).toMatchObject({ hits: [], searching: true, invalid: false });
    calls[1].onHits([hit(3)]);
    calls[1].resolve({ files: 1, hits: 1 });
    await vi.runAllTimersAsync();
    expect(last().hits.map((h) => h.line)).toEqual([3]);
  });

  it('a failed search shows the pattern as invalid', async () => {
    const { calls, runner, last } = setup();
    runner.update(input('(?<=x)', { useRegex: true }));
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    calls[0].reject('invalid_regex');
    await vi.runAllTimersAsync();
    expect(last()).toMatchObject({ searching: false, invalid: true });
  });

  it('closing cancels a running search and a waiting one never starts', () => {
    const first = setup();
    first.runner.update(input('x'));
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    first.runner.dispose();
    expect(first.cancel).toHaveBeenCalledTimes(1);

    const second = setup();
    second.runner.update(input('x'));
    second.runner.dispose();
    vi.advanceTimersByTime(SEARCH_DELAY_MS);
    expect(second.calls).toHaveLength(0);
    expect(second.cancel).not.toHaveBeenCalled();
  });
});
