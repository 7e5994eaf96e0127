/** The shape of the menu bar's menus: titles with entries, submenus and separators. */

/** An entry that runs something. */
export interface MenuItem {
  kind: 'item';
  /** Stable id (the action or command name), for tests and the shell's own lookups. */
  id: string;
  label: string;
  /** Shortcut label, right-aligned. */
  shortcut?: string;
  /** Set for checkable entries: whether the check mark shows. */
  checked?: boolean;
  /** A checkable entry that is one of a group of choices (reported as a radio item). */
  radio?: boolean;
  disabled?: boolean;
  /** Tooltip. */
  title?: string;
  run: () => void;
}

/** A row that opens a submenu while the pointer is over it. */
export interface MenuSubmenu {
  kind: 'submenu';
  id: string;
  label: string;
  disabled?: boolean;
  entries: MenuEntry[];
}

export interface MenuSeparator {
  kind: 'separator';
}

export type MenuEntry = MenuItem | MenuSubmenu | MenuSeparator;

/** One menu of the bar. */
export interface Menu {
  id: string;
  label: string;
  /** The letter that opens the menu with Alt, shown underlined in its title. */
  mnemonic?: string;
  entries: MenuEntry[];
}

/** Every item of a list of entries, submenus included, depth first. */
export function allItems(entries: readonly MenuEntry[]): MenuItem[] {
  return entries.flatMap((entry) =>
    entry.kind === 'item' ? [entry] : entry.kind === 'submenu' ? allItems(entry.entries) : [],
  );
}
