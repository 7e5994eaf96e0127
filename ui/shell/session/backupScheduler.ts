/**
 * The backup scheduler: while it runs, a change of the tab list or the active tab starts a
 * short timer unless one is running, and the snapshot is written when it fires; the changes
 * meanwhile go into that one write. The timer is not restarted by later changes: steady
 * typing would otherwise put the backup off for as long as it lasts, and a crash then would
 * lose all of it. Writes run one after another on a chain, so the host receives them in order.
 */
import type { DocumentState } from '../documents/documentStore';
import type { SessionSnapshot } from './snapshot';

/** How long after a change at most its backup is written. */
export const BACKUP_DELAY_MS = 700;

export interface BackupSchedulerDeps {
  /** The document store's state and its changes. */
  getState(): DocumentState;
  subscribe(listener: () => void): () => void;
  /** The snapshot to write now; null when the restore setting is off (the backup is cleared). */
  snapshot(): SessionSnapshot | null;
  /** Stores a snapshot (null clears the backup). */
  write(snapshot: SessionSnapshot | null): Promise<void>;
  /** Told of a failed timed write. */
  logFailure(failure: unknown): void;
  delayMs?: number;
}

export interface BackupScheduler {
  /** Writes now and waits; writes again while the tabs changed during the write. */
  flush(): Promise<void>;
  /** Ends the timer and the store subscription. */
  stop(): void;
  /** Whether the scheduler is running (not stopped). */
  running(): boolean;
}

export function startBackupScheduler(deps: BackupSchedulerDeps): BackupScheduler {
  const delay = deps.delayMs ?? BACKUP_DELAY_MS;
  let chain: Promise<void> = Promise.resolve();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let stopped = false;

  /** Appends one write to the chain; the previous write's failure does not stop it. */
  function write(): Promise<void> {
    const next = chain.catch(() => undefined).then(() => deps.write(deps.snapshot()));
    chain = next.catch(() => undefined);
    return next;
  }

  function clearTimer(): void {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  }

  function schedule(): void {
    if (timer !== undefined) return;
    timer = setTimeout(() => {
      timer = undefined;
      write().catch((failure) => deps.logFailure(failure));
    }, delay);
  }

  let seen = { tabs: deps.getState().tabs, activeId: deps.getState().activeId };
  const unsubscribe = deps.subscribe(() => {
    const state = deps.getState();
    if (state.tabs === seen.tabs && state.activeId === seen.activeId) return;
    seen = { tabs: state.tabs, activeId: state.activeId };
    if (!stopped) schedule();
  });
  schedule();

  return {
    async flush() {
      for (;;) {
        clearTimer();
        const before = deps.getState();
        await write();
        const after = deps.getState();
        if (after.tabs === before.tabs && after.activeId === before.activeId) return;
      }
    },
    stop() {
      stopped = true;
      clearTimer();
      unsubscribe();
    },
    running: () => !stopped,
  };
}
