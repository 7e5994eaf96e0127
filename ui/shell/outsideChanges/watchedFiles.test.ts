import { afterEach, describe, expect, it, vi } from 'vitest';

import { debounce } from './debounce';
import { createWatchedFiles, watchedList } from './watchedFiles';

function setup(failFor: string[] = []) {
  const calls: string[] = [];
  const gates: Array<() => void> = [];
  const errors: unknown[] = [];
  const deps = {
    // Each request waits for the test to release it, so the order of the chain shows.
    watchFile: (paths: readonly string[]) =>
      new Promise<void>((resolve, reject) => {
        calls.push(`watch ${paths.join(',')}`);
        gates.push(() => (failFor.includes(paths.join(',')) ? reject('watch failed') : resolve()));
      }),
    unwatchFile: async () => void calls.push('unwatch'),
    afterChange: () => calls.push('check'),
    showError: (failure: unknown) => errors.push(failure),
  };
  return { watched: createWatchedFiles(deps), calls, gates, errors };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the watched list', () => {
  it('is the sorted paths of the tabs that have one, each once', () => {
    expect(watchedList(['/b.md', null, '/a.md', '/b.md'])).toEqual(['/a.md', '/b.md']);
  });

  it('sends a changed list once, in order, each request after the previous one settled, and checks after each', async () => {
    const { watched, calls, gates } = setup();
    void watched.update(['/a.md']);
    void watched.update(['/a.md']);
    void watched.update(['/a.md', '/b.md']);
    void watched.update([]);
    await settle();
    expect(calls).toEqual(['watch /a.md']);
    gates.shift()!();
    await settle();
    expect(calls).toEqual(['watch /a.md', 'check', 'watch /a.md,/b.md']);
    gates.shift()!();
    await settle();
    expect(calls).toEqual(['watch /a.md', 'check', 'watch /a.md,/b.md', 'check', 'unwatch', 'check']);
  });

  it('shows a failed request, still checks, and goes on with the next list', async () => {
    const { watched, calls, gates, errors } = setup(['/a.md']);
    void watched.update(['/a.md']);
    void watched.update(['/b.md']);
    await settle();
    gates.shift()!();
    await settle();
    gates.shift()!();
    await settle();
    expect(errors).toEqual(['watch failed']);
    expect(calls).toEqual(['watch /a.md', 'check', 'watch /b.md', 'check']);
  });

  it('ends with unwatching after the requests already sent; a later list is sent again', async () => {
    const { watched, calls, gates } = setup();
    void watched.update(['/a.md']);
    const stopped = watched.stop();
    await settle();
    gates.shift()!();
    await stopped;
    expect(calls).toEqual(['watch /a.md', 'check', 'unwatch']);
    void watched.update(['/a.md']);
    await settle();
    expect(calls.at(-1)).toBe('watch /a.md');
  });
});

describe('a burst of change events', () => {
  afterEach(() => vi.useRealTimers());

  it('runs the check once, when the burst has been quiet for the delay', () => {
    vi.useFakeTimers();
    const action = vi.fn();
    const burst = debounce(action, 120);
    for (let i = 0; i < 1000; i++) {
      vi.advanceTimersByTime(10);
      burst.trigger();
    }
    expect(action).not.toHaveBeenCalled();
    vi.advanceTimersByTime(119);
    expect(action).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(action).toHaveBeenCalledTimes(1);
    burst.trigger();
    burst.cancel();
    vi.advanceTimersByTime(1000);
    expect(action).toHaveBeenCalledTimes(1);
  });
});
