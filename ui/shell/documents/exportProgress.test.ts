import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createExportProgress } from './exportProgress';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the export progress', () => {
  it('is shown only once an export has run for half a second, with its latest counts', () => {
    const progress = createExportProgress();
    const cancel = vi.fn();
    const run = progress.start(cancel);
    run.update(1, 8);
    vi.advanceTimersByTime(499);
    expect(progress.current()).toBeNull();
    vi.advanceTimersByTime(1);
    expect(progress.current()).toMatchObject({ done: 1, total: 8 });
    run.update(5, 8);
    expect(progress.current()).toMatchObject({ done: 5, total: 8 });
    progress.current()!.cancel();
    expect(cancel).toHaveBeenCalledTimes(1);
    run.finish();
    expect(progress.current()).toBeNull();
  });

  it('never shows an export that ends sooner, nor reports after the end', () => {
    const progress = createExportProgress();
    const listener = vi.fn();
    progress.subscribe(listener);
    const run = progress.start(() => {});
    run.finish();
    run.update(3, 4);
    vi.advanceTimersByTime(1000);
    expect(listener).not.toHaveBeenCalled();
    expect(progress.current()).toBeNull();
  });
});
