/**
 * The host's watch on the open files: the sorted paths of all tabs that have one, sent to
 * the host whenever they differ from the list sent before. The requests go one after the
 * other on a chain, each after the previous has settled, whatever its outcome.
 */

export interface WatchedFilesDeps {
  watchFile(paths: readonly string[]): Promise<void>;
  unwatchFile(): Promise<void>;
  /** Runs after each change of the list has been sent (the open files are checked). */
  afterChange(): void;
  showError(failure: unknown): void;
}

/** The watched list of `paths`: sorted, without repeats. */
export function watchedList(paths: readonly (string | null)[]): string[] {
  return [...new Set(paths.filter((path): path is string => path !== null))].sort();
}

export function createWatchedFiles(deps: WatchedFilesDeps) {
  let previous: string[] = [];
  let chain: Promise<void> = Promise.resolve();

  function append(step: () => Promise<void>): Promise<void> {
    chain = chain.catch(() => undefined).then(step);
    return chain;
  }

  return {
    /** Sends `paths` (already a watched list) when they differ from the last list. */
    update(paths: readonly string[]): Promise<void> {
      if (paths.length === previous.length && paths.every((path, i) => path === previous[i])) return chain;
      previous = [...paths];
      const list = previous;
      return append(async () => {
        try {
          if (list.length > 0) await deps.watchFile(list);
          else await deps.unwatchFile();
        } catch (failure) {
          deps.showError(failure);
        }
        deps.afterChange();
      });
    },
    /** Ends the watch after the requests already on the chain. */
    stop(): Promise<void> {
      previous = [];
      return append(() => deps.unwatchFile().catch(() => undefined));
    },
  };
}
