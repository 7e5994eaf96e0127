import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createDirChangeRefresh } from './dirChangeRefresh';

describe('refreshing the trees after folder changes', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('refreshes at once for a single change, and not again', () => {
    const refresh = vi.fn();
    const changes = createDirChangeRefresh(refresh, 250);
    changes.changed();
    expect(refresh).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(5000);
    expect(refresh).toHaveBeenCalledTimes(1);
  });

  it('refreshes a burst at most once per interval, the last time after its last event', () => {
    const times: number[] = [];
    const changes = createDirChangeRefresh(() => times.push(Date.now()), 250);
    const start = Date.now();
    // 2,000 events, one a millisecond, the last at 1,999 ms.
    for (let i = 0; i < 2000; i++) {
      if (i > 0) vi.advanceTimersByTime(1);
      changes.changed();
    }
    vi.advanceTimersByTime(5000);
    const at = times.map((time) => time - start);
    expect(at[0]).toBe(0);
    expect(at.length).toBeLessThanOrEqual(1 + Math.ceil(2000 / 250));
    expect(at.slice(1).every((time, i) => time - at[i] >= 250)).toBe(true);
    expect(at.at(-1)).toBeGreaterThanOrEqual(1999);
  });

  it('drops the pending refresh when stopped', () => {
    const refresh = vi.fn();
    const changes = createDirChangeRefresh(refresh, 250);
    changes.changed();
    changes.changed();
    changes.stop();
    vi.advanceTimersByTime(5000);
    expect(refresh).toHaveBeenCalledTimes(1);
  });
});
