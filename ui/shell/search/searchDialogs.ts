/** Which of the two search dialogs is shown: quick open, workspace search, or neither. */

export type SearchDialogName = 'quickOpen' | 'workspaceSearch';

type Listener = (shown: SearchDialogName | null) => void;

export interface SearchDialogsState {
  show(name: SearchDialogName): void;
  hide(): void;
  current(): SearchDialogName | null;
  subscribe(listener: Listener): () => void;
}

export function createSearchDialogsState(): SearchDialogsState {
  let shown: SearchDialogName | null = null;
  const listeners = new Set<Listener>();
  const set = (next: SearchDialogName | null) => {
    if (shown === next) return;
    shown = next;
    for (const listener of [...listeners]) listener(shown);
  };
  return {
    show: (name) => set(name),
    hide: () => set(null),
    current: () => shown,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's search dialogs. */
export const searchDialogs: SearchDialogsState = createSearchDialogsState();
