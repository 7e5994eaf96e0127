import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  return {
    listeners,
    emit(event: string, payload: unknown) {
      for (const callback of listeners.get(event) ?? []) callback(payload);
    },
    listen: vi.fn((event: string, callback: (payload: unknown) => void) => {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(callback);
      return () => listeners.get(event)!.delete(callback);
    }),
  };
});

vi.mock('../bridge', () => ({ listen: bridge.listen }));

import { endableSubscription, onDirChanged, onFileChanged, onOpenFile } from './events';

beforeEach(() => bridge.listeners.clear());

describe('host events', () => {
  it('hands over the path of open-file and ends when asked', async () => {
    const opened: string[] = [];
    const stop = await onOpenFile((path) => opened.push(path));
    bridge.emit('open-file', '/home/u/a.md');
    stop();
    bridge.emit('open-file', '/home/u/b.md');
    expect(opened).toEqual(['/home/u/a.md']);
  });

  it('treats file-changed and dir-changed as triggers', async () => {
    const seen: string[] = [];
    await onFileChanged(() => seen.push('file'));
    await onDirChanged(() => seen.push('dir'));
    bridge.emit('file-changed', '/a.md');
    bridge.emit('dir-changed', '');
    expect(seen).toEqual(['file', 'dir']);
  });

  it('ends a subscription that was ended before it was established', async () => {
    const seen: unknown[] = [];
    const end = endableSubscription(onFileChanged(() => seen.push('changed')));
    end(); // the component went away while subscribing
    await Promise.resolve();
    await Promise.resolve();
    bridge.emit('file-changed', '/a.md');
    expect(seen).toEqual([]);
    expect(bridge.listeners.get('file-changed')?.size ?? 0).toBe(0);
  });

  it('ends an established subscription at once', async () => {
    const seen: unknown[] = [];
    const pending = onFileChanged(() => seen.push('changed'));
    const end = endableSubscription(pending);
    await pending;
    await Promise.resolve();
    bridge.emit('file-changed', '/a.md');
    end();
    end();
    bridge.emit('file-changed', '/a.md');
    expect(seen).toEqual(['changed']);
  });
});
