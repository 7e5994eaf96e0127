import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createDocumentStore } from '../documents/documentStore';
import { startBackupScheduler } from './backupScheduler';
import { buildSnapshot, type SessionSnapshot } from './snapshot';

function setup(enabled = () => true) {
  const store = createDocumentStore();
  const written: Array<SessionSnapshot | null> = [];
  let release: (() => void) | null = null;
  let holdWrites = false;
  const failures: unknown[] = [];
  const scheduler = startBackupScheduler({
    getState: store.getState,
    subscribe: (listener) => store.subscribe(listener),
    snapshot: () => (enabled() ? buildSnapshot(store.getState(), { viewState: () => null, pendingImages: () => [] }, []) : null),
    write: async (snapshot) => {
      written.push(snapshot);
      if (holdWrites) await new Promise<void>((resolve) => (release = resolve));
    },
    logFailure: (failure) => failures.push(failure),
  });
  const texts = () => written.map((s) => s?.tabs.map((doc) => doc.content).join('|') ?? null);
  return { store, scheduler, written, texts, failures, hold: (on: boolean) => (holdWrites = on), release: () => release?.() };
}

describe('the backup scheduler', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('writes once at start, then merges the changes of 700 ms into one write', async () => {
    const { store, texts } = setup();
    await vi.advanceTimersByTimeAsync(700);
    expect(texts()).toEqual(['']);
    const id = store.newTab('a');
    await vi.advanceTimersByTimeAsync(300);
    store.updateContent(id, 'ab');
    await vi.advanceTimersByTimeAsync(399);
    expect(texts()).toEqual(['']);
    await vi.advanceTimersByTimeAsync(1);
    expect(texts()).toEqual(['', 'ab']);
    await vi.advanceTimersByTimeAsync(5000);
    expect(texts()).toEqual(['', 'ab']);
  });

  it('keeps the backup at most 700 ms behind while typing never pauses', async () => {
    const { store, written } = setup();
    const id = store.newTab('');
    const typedAt: number[] = [];
    for (let step = 1; step <= 40; step++) {
      store.updateContent(id, 'x'.repeat(step));
      typedAt.push(step * 100);
      await vi.advanceTimersByTimeAsync(100);
      const now = (step + 1) * 100;
      const due = typedAt.filter((at) => at <= now - 700).length;
      const stored = written[written.length - 1]?.tabs[0]?.content.length ?? 0;
      expect(stored).toBeGreaterThanOrEqual(due);
    }
  });

  it('flush writes at once and again while the tabs changed during the write', async () => {
    const { store, scheduler, texts, hold, release } = setup();
    const id = store.newTab('one');
    hold(true);
    let flushed = false;
    const flushing = scheduler.flush().then(() => (flushed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(texts()).toEqual(['one']);
    store.updateContent(id, 'one two');
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(texts()).toEqual(['one', 'one two']);
    expect(flushed).toBe(false);
    release();
    await flushing;
    // No timed write follows: the flush took the change along.
    await vi.advanceTimersByTimeAsync(2000);
    expect(texts()).toEqual(['one', 'one two']);
  });

  it('writes null once the restore setting is off, and nothing after stop', async () => {
    let on = true;
    const { store, scheduler, written } = setup(() => on);
    on = false;
    store.newTab('x');
    await vi.advanceTimersByTimeAsync(700);
    expect(written).toEqual([null]);
    scheduler.stop();
    store.newTab('y');
    await vi.advanceTimersByTimeAsync(2000);
    expect(written).toEqual([null]);
    expect(scheduler.running()).toBe(false);
  });

  it('logs a failed timed write and writes again on the next change', async () => {
    const store = createDocumentStore();
    const failures: unknown[] = [];
    let calls = 0;
    startBackupScheduler({
      getState: store.getState,
      subscribe: (listener) => store.subscribe(listener),
      snapshot: () => null,
      write: async () => {
        calls += 1;
        if (calls === 1) throw new Error('disk full');
      },
      logFailure: (failure) => failures.push(failure),
    });
    await vi.advanceTimersByTimeAsync(700);
    expect(failures).toHaveLength(1);
    store.newTab('z');
    await vi.advanceTimersByTimeAsync(700);
    expect(calls).toBe(2);
    expect(failures).toHaveLength(1);
  });
});
