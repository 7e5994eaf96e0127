/**
 * Moving through the menu bar with the keyboard, as desktop menus do: Left and Right go to
 * the neighbouring menu (or into and out of a submenu), Up and Down go over the enabled
 * entries of the innermost open list, wrapping around, Home and End to its first and last
 * one; Enter and Space run an entry or open a submenu; Escape closes the innermost submenu,
 * then the menu; F10 closes the menu. Pure functions of the menus and a position.
 */
import type { Menu, MenuEntry, MenuItem } from './menuModel';

/**
 * Where the user is in the open menu: the menu's index in the bar and, per open level, the
 * highlighted entry's index (-1 when none is). Level 0 is the menu's own list; a further
 * level exists exactly while the submenu of the entry above it is open.
 */
export interface MenuPosition {
  menu: number;
  path: readonly number[];
}

/** What a key does to the open menu. */
export type MenuKeyResult =
  | { kind: 'move'; position: MenuPosition }
  | { kind: 'run'; item: MenuItem }
  | { kind: 'close' }
  /** Not a menu key: the menu still takes it, so it never reaches the document. */
  | { kind: 'none' };

/** Whether an entry can be highlighted and used (separators and disabled entries cannot). */
export function isUsable(entry: MenuEntry | undefined): entry is Exclude<MenuEntry, { kind: 'separator' }> {
  return !!entry && entry.kind !== 'separator' && !entry.disabled;
}

/** The entries of the list at `level` of a position. */
export function entriesAt(menus: readonly Menu[], position: MenuPosition, level: number): readonly MenuEntry[] {
  let entries: readonly MenuEntry[] = menus[position.menu]?.entries ?? [];
  for (let i = 0; i < level; i++) {
    const entry = entries[position.path[i]];
    entries = entry?.kind === 'submenu' ? entry.entries : [];
  }
  return entries;
}

/**
 * The next usable entry from `from` in direction `step` (1 or -1), wrapping around; `from`
 * -1 starts before the first entry (or after the last, going up). -1 when there is none.
 */
export function stepToUsable(entries: readonly MenuEntry[], from: number, step: 1 | -1): number {
  const count = entries.length;
  let index = from < 0 ? (step > 0 ? -1 : count) : from;
  for (let tried = 0; tried < count; tried++) {
    index = (index + step + count) % count;
    if (isUsable(entries[index])) return index;
  }
  return -1;
}

/** The position of a freshly opened menu: from the keyboard on its first usable entry. */
export function openedMenu(menus: readonly Menu[], menu: number, fromKeyboard: boolean): MenuPosition {
  const first = fromKeyboard ? stepToUsable(menus[menu]?.entries ?? [], -1, 1) : -1;
  return { menu, path: [first] };
}

/** The menu of the bar whose mnemonic is `letter` (any case), or -1. */
export function menuWithMnemonic(menus: readonly Menu[], letter: string): number {
  const wanted = letter.toUpperCase();
  return menus.findIndex((menu) => menu.mnemonic?.toUpperCase() === wanted);
}

function withLast(path: readonly number[], index: number): number[] {
  return [...path.slice(0, -1), index];
}

/** What `key` (a `KeyboardEvent.key`) does at `position`. */
export function menuKey(menus: readonly Menu[], position: MenuPosition, key: string): MenuKeyResult {
  const level = position.path.length - 1;
  const entries = entriesAt(menus, position, level);
  const current = position.path[level];
  const highlighted = entries[current];
  const move = (path: readonly number[]): MenuKeyResult => ({ kind: 'move', position: { menu: position.menu, path } });
  const otherMenu = (step: 1 | -1): MenuKeyResult => {
    const menu = (position.menu + step + menus.length) % menus.length;
    return { kind: 'move', position: openedMenu(menus, menu, true) };
  };
  const openSubmenu = (): MenuKeyResult | null =>
    isUsable(highlighted) && highlighted.kind === 'submenu'
      ? move([...position.path, stepToUsable(highlighted.entries, -1, 1)])
      : null;

  switch (key) {
    case 'ArrowDown':
      return move(withLast(position.path, stepToUsable(entries, current, 1)));
    case 'ArrowUp':
      return move(withLast(position.path, stepToUsable(entries, current, -1)));
    case 'Home':
      return move(withLast(position.path, stepToUsable(entries, -1, 1)));
    case 'End':
      return move(withLast(position.path, stepToUsable(entries, -1, -1)));
    case 'ArrowRight':
      return openSubmenu() ?? otherMenu(1);
    case 'ArrowLeft':
      return level > 0 ? move(position.path.slice(0, -1)) : otherMenu(-1);
    case 'Enter':
    case ' ':
      if (isUsable(highlighted) && highlighted.kind === 'item') return { kind: 'run', item: highlighted };
      return openSubmenu() ?? { kind: 'none' };
    case 'Escape':
      return level > 0 ? move(position.path.slice(0, -1)) : { kind: 'close' };
    case 'F10':
      return { kind: 'close' };
    default:
      return { kind: 'none' };
  }
}
