/**
 * Requests to show a file in the sidebar's tree. Whoever opens a file from elsewhere (search
 * hits, links) asks here; the tree, when it is shown, expands the folders on the way and selects
 * the file. A request made while no tree listens is kept for the next one that does.
 */
export type RevealListener = (path: string) => void;

const listeners = new Set<RevealListener>();
let waiting: string | null = null;

export function requestReveal(path: string): void {
  if (listeners.size === 0) {
    waiting = path;
    return;
  }
  for (const listener of [...listeners]) listener(path);
}

export function onRevealRequest(listener: RevealListener): () => void {
  listeners.add(listener);
  if (waiting !== null) {
    const path = waiting;
    waiting = null;
    listener(path);
  }
  return () => {
    listeners.delete(listener);
  };
}
