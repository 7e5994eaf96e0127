/**
 * Whether the settings dialog is shown and on which category it opens. A menu names the
 * category; the shortcut and the welcome screen open it on the category a menu last asked for.
 */
import type { SettingsCategoryId } from './settingsCategories';

type Listener = () => void;

/** The settings dialog's open state. */
export interface SettingsDialogState {
  /** Opens the dialog on `category`, remembered for later openings; without one, on the last asked. */
  open(category?: SettingsCategoryId): void;
  close(): void;
  isOpen(): boolean;
  /** The category the dialog opens (or opened) on. */
  category(): SettingsCategoryId;
  /** Grows with every opening, so an opening while open starts the dialog anew. */
  opening(): number;
  subscribe(listener: Listener): () => void;
}

export function createSettingsDialogState(): SettingsDialogState {
  let shown = false;
  let asked: SettingsCategoryId = 'general';
  let openings = 0;
  const listeners = new Set<Listener>();
  const publish = () => {
    for (const listener of [...listeners]) listener();
  };
  return {
    open(category) {
      if (category) asked = category;
      shown = true;
      openings++;
      publish();
    },
    close() {
      if (!shown) return;
      shown = false;
      publish();
    },
    isOpen: () => shown,
    category: () => asked,
    opening: () => openings,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's settings dialog. */
export const settingsDialog: SettingsDialogState = createSettingsDialogState();
