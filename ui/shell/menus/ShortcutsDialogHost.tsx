/** Help › Keyboard Shortcuts: whether the shortcuts dialog is shown, and the host that shows it. */
import { useEffect, useState } from 'preact/hooks';

import { ShortcutsDialog } from './ShortcutsDialog';

type ShownListener = (shown: boolean) => void;

/** The shortcuts dialog's open state. */
export interface ShortcutsDialogState {
  show(): void;
  hide(): void;
  isShown(): boolean;
  subscribe(listener: ShownListener): () => void;
}

export function createShortcutsDialogState(): ShortcutsDialogState {
  let shown = false;
  const listeners = new Set<ShownListener>();
  const set = (next: boolean) => {
    if (shown === next) return;
    shown = next;
    for (const listener of [...listeners]) listener(shown);
  };
  return {
    show: () => set(true),
    hide: () => set(false),
    isShown: () => shown,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's shortcuts dialog. */
export const shortcutsDialog: ShortcutsDialogState = createShortcutsDialogState();

/** Shows the shortcuts dialog while its state says so; closing it hides it. */
export function ShortcutsDialogHost({ state = shortcutsDialog }: { state?: ShortcutsDialogState }) {
  const [shown, setShown] = useState(state.isShown());
  useEffect(() => {
    setShown(state.isShown());
    return state.subscribe(setShown);
  }, [state]);
  return shown ? <ShortcutsDialog onClose={state.hide} /> : null;
}
