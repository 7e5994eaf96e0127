/**
 * Opening the menu bar from the keyboard: F10 opens the first menu, Alt and a menu's letter
 * that menu. The shell's key dispatcher reads the key (`menuAccessKey`) and asks the mounted
 * bar through `MenuBarAccess`.
 */

/** How a key asks for the menu bar: F10 for the first menu, or Alt and a menu's letter. */
export type MenuAccessKey = { kind: 'first' } | { kind: 'mnemonic'; letter: string };

/** The parts of a key event that open the menu bar. */
export interface MenuAccessKeyEvent {
  key: string;
  code?: string;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

/**
 * The menu-bar request of a key press, or null. The letter comes from the physical key when
 * it is a letter key, so it does not depend on the keyboard layout's Alt level.
 */
export function menuAccessKey(event: MenuAccessKeyEvent): MenuAccessKey | null {
  const modified = event.ctrlKey || event.metaKey || event.shiftKey;
  if (event.key === 'F10') return modified || event.altKey ? null : { kind: 'first' };
  if (!event.altKey || modified) return null;
  const physical = /^Key([A-Z])$/.exec(event.code ?? '');
  if (physical) return { kind: 'mnemonic', letter: physical[1] };
  return /^[A-Za-z0-9]$/.test(event.key) ? { kind: 'mnemonic', letter: event.key.toUpperCase() } : null;
}

/** The bar's side of the shell's key dispatcher. */
export interface MenuBarAccess {
  /** Opens a menu for the key; false when no menu answers it (the key then goes on). */
  open(key: MenuAccessKey): boolean;
  /** A menu is open (it takes every key until it closes). */
  isOpen(): boolean;
  /** Called by the mounted bar with its handlers, and with null when it goes. */
  attach(bar: Pick<MenuBarAccess, 'open' | 'isOpen'> | null): void;
}

export function createMenuBarAccess(): MenuBarAccess {
  let bar: Pick<MenuBarAccess, 'open' | 'isOpen'> | null = null;
  return {
    open: (key) => bar?.open(key) ?? false,
    isOpen: () => bar?.isOpen() ?? false,
    attach: (next) => void (bar = next),
  };
}

/** The page's menu bar access, used by `MenuBar` and the dispatcher unless given another. */
export const menuBarAccess: MenuBarAccess = createMenuBarAccess();
