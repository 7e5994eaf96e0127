/** A trigger that runs its action once a burst of calls has been quiet for `delayMs`. */
export interface Debounced {
  /** (Re)starts the timer. */
  trigger(): void;
  /** Drops a pending run. */
  cancel(): void;
}

export function debounce(action: () => void, delayMs: number): Debounced {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return {
    trigger() {
      clearTimeout(timer);
      timer = setTimeout(() => {
        timer = undefined;
        action();
      }, delayMs);
    },
    cancel() {
      clearTimeout(timer);
      timer = undefined;
    },
  };
}
