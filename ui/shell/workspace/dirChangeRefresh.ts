/**
 * The trees' refresh after `dir-changed` events. Another program can cause thousands of
 * events a second (a build, a sync client); the first event of a burst refreshes at once,
 * and the rest cost at most one refresh per interval, the last one after the burst, so the
 * trees end showing what is on disk without reloading for every single event.
 */

/** The shortest time between two refreshes during a burst. */
export const DIR_REFRESH_INTERVAL_MS = 250;

export interface DirChangeRefresh {
  /** One `dir-changed` event. */
  changed(): void;
  /** Drops a pending refresh. */
  stop(): void;
}

export function createDirChangeRefresh(refresh: () => void, intervalMs = DIR_REFRESH_INTERVAL_MS): DirChangeRefresh {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let missed = false;

  const open = () => {
    timer = setTimeout(() => {
      timer = undefined;
      if (!missed) return;
      missed = false;
      refresh();
      open();
    }, intervalMs);
  };

  return {
    changed() {
      if (timer !== undefined) {
        missed = true;
        return;
      }
      refresh();
      open();
    },
    stop() {
      clearTimeout(timer);
      timer = undefined;
      missed = false;
    },
  };
}
