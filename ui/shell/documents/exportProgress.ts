/**
 * The progress of the export under way, for the progress row: shown only once the export
 * has taken longer than half a second (a short one finishes before anything flickers),
 * with the steps done of the total and the way to stop it.
 */

/** What the progress row shows. */
export interface ExportProgressState {
  /** Steps of the conversion done, of `total` (0 of 0 until the first report). */
  done: number;
  total: number;
  /** Stops the export: nothing is written. */
  cancel(): void;
}

/** One export's reports to the row. */
export interface ExportProgressRun {
  update(done: number, total: number): void;
  /** The export ended (written, failed or cancelled): the row goes. */
  finish(): void;
}

type Listener = (state: ExportProgressState | null) => void;

/** How long an export runs before its progress is shown, in milliseconds. */
export const SHOW_PROGRESS_AFTER_MS = 500;

export function createExportProgress(showAfterMs = SHOW_PROGRESS_AFTER_MS) {
  let shown: ExportProgressState | null = null;
  const listeners = new Set<Listener>();
  const publish = () => {
    for (const listener of [...listeners]) listener(shown);
  };

  /** An export begins; `cancel` stops it. */
  function start(cancel: () => void): ExportProgressRun {
    let latest: ExportProgressState = { done: 0, total: 0, cancel };
    let visible = false;
    let ended = false;
    const timer = setTimeout(() => {
      visible = true;
      shown = latest;
      publish();
    }, showAfterMs);
    return {
      update(done, total) {
        if (ended) return;
        latest = { done, total, cancel };
        if (visible) {
          shown = latest;
          publish();
        }
      },
      finish() {
        if (ended) return;
        ended = true;
        clearTimeout(timer);
        if (!visible) return;
        shown = null;
        publish();
      },
    };
  }

  return {
    start,
    /** The progress shown now, or null. */
    current: () => shown,
    /** Calls `listener` on every change; returns the function that stops it. */
    subscribe(listener: Listener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export type ExportProgress = ReturnType<typeof createExportProgress>;

/** The page's export progress. */
export const exportProgress: ExportProgress = createExportProgress();
