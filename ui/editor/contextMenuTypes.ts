/**
 * What a context menu is given: a position and a list of entries. Any component that
 * renders these can serve the editor (see `ShowContextMenu`).
 */

/** One runnable entry of a context menu. */
export interface ContextMenuItem {
  /** Visible label. */
  label: string;
  /** Shortcut hint, shown right-aligned. */
  shortcut?: string;
  /** A key that runs the entry while the menu is open ("Mod+c", "Mod+Shift+z", "Enter", ...). */
  key?: string;
  /** Shown but not runnable. */
  disabled?: boolean;
  /** Drawn as a destructive action. */
  danger?: boolean;
  /** Runs the entry; the menu closes first. */
  run: () => void;
}

/** A line between groups of entries. */
export interface ContextMenuSeparator {
  separator: true;
}

/** An entry of a context menu. */
export type ContextMenuEntry = ContextMenuItem | ContextMenuSeparator;

/** A menu to show: window coordinates of the click and the entries. */
export interface ContextMenuRequest {
  /** Horizontal position in window pixels. */
  x: number;
  /** Vertical position in window pixels. */
  y: number;
  /** The entries in order. */
  entries: readonly ContextMenuEntry[];
}

/** Shows a context menu (replacing any that is open). */
export type ShowContextMenu = (request: ContextMenuRequest) => void;

/** Whether an entry is a separator. */
export function isSeparator(entry: ContextMenuEntry): entry is ContextMenuSeparator {
  return 'separator' in entry;
}
