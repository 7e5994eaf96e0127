/**
 * The menu bar in the title bar. A click on a title opens or closes its menu; while one is
 * open, hovering another title switches to it. Entries run when the mouse button goes down
 * (the focus stays where it was); a press outside the bar or Escape closes the menu.
 *
 * The keyboard reaches it too: F10 opens the first menu and Alt with a title's underlined
 * letter opens that menu (the shell's key dispatcher asks `menuAccess`); while a menu is
 * open it takes every key (see `menuNavigation`), and closing it from the keyboard gives the
 * keyboard back to the document. Menus and submenus are placed to stay inside the window.
 */
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

import { menuAccessKey, menuBarAccess, type MenuBarAccess } from './menuAccess';
import type { Menu, MenuEntry, MenuItem } from './menuModel';
import { mnemonicLabel } from './menuMnemonics';
import { menuKey, menuWithMnemonic, openedMenu, isUsable, type MenuPosition } from './menuNavigation';
import { placeDropdown, placeSubmenu, type Placement } from './menuPlacement';

/** Props of `MenuBar`. */
export interface MenuBarProps {
  menus: readonly Menu[];
  /** Gives the keyboard back to the document after the menu closed from the keyboard. */
  onReturnFocus?: () => void;
  access?: MenuBarAccess;
}

/** Keys that only modify others; they pass while a menu is open. */
const MODIFIER_KEYS: ReadonlySet<string> = new Set(['Alt', 'AltGraph', 'Control', 'Meta', 'Shift', 'CapsLock']);

/** Moves the element to a placement (fixed positioning, window coordinates). */
function applyPlacement(element: HTMLElement, placement: Placement): void {
  element.style.left = `${placement.x}px`;
  element.style.top = `${placement.y}px`;
  // Only a menu that must scroll becomes a scroll box.
  element.style.maxHeight = placement.maxHeight === undefined ? '' : `${placement.maxHeight}px`;
  element.style.overflowY = placement.maxHeight === undefined ? '' : 'auto';
}

function viewport() {
  return { width: window.innerWidth, height: window.innerHeight };
}

/** A title with its access letter underlined. */
function TitleLabel({ label, mnemonic }: { label: string; mnemonic?: string }) {
  if (!mnemonic) return <>{label}</>;
  const parts = mnemonicLabel(label, mnemonic);
  return (
    <>
      {parts.before}
      <u class="menubar__mnemonic">{parts.letter}</u>
      {parts.after}
    </>
  );
}

interface PanelProps {
  entries: readonly MenuEntry[];
  /** The list's level: 0 for a menu, 1 and more for submenus. */
  level: number;
  path: readonly number[];
  /** Highlights entry `index` at `level` (-1: none), opening its submenu when asked. */
  onHighlight: (level: number, index: number, openSubmenu: boolean) => void;
  onRun: (entry: MenuItem) => void;
}

/** A dropped-down list of entries (a menu or a submenu), placed inside the window. */
function MenuPanel({ entries, level, path, onHighlight, onRun }: PanelProps) {
  const panel = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const element = panel.current;
    const anchor = level === 0 ? element?.previousElementSibling : element?.parentElement;
    if (!element || !anchor) return;
    element.style.maxHeight = '';
    const size = { width: element.offsetWidth, height: element.offsetHeight };
    const box = anchor.getBoundingClientRect();
    applyPlacement(element, level === 0 ? placeDropdown(box, size, viewport()) : placeSubmenu(box, size, viewport()));
  });

  const highlighted = path[level];
  const submenuOpen = path.length > level + 1;
  return (
    <div ref={panel} class={level > 0 ? 'menu menu--submenu' : 'menu'} role="menu">
      {entries.map((entry, index) => {
        if (entry.kind === 'separator') return <div key={index} class="menu__separator" role="separator" />;
        const active = highlighted === index;
        const classes =
          'menu__item' +
          (entry.kind === 'submenu' ? ' menu__item--submenu' : '') +
          (entry.disabled ? ' menu__item--disabled' : '') +
          (active ? ' menu__item--active' : '');
        const enter = () => onHighlight(level, isUsable(entry) ? index : -1, entry.kind === 'submenu');
        if (entry.kind === 'submenu') {
          const open = active && submenuOpen;
          return (
            <div
              key={entry.id}
              class={classes}
              role="menuitem"
              aria-haspopup="menu"
              aria-expanded={open}
              aria-disabled={entry.disabled || undefined}
              data-menu-id={entry.id}
              onMouseEnter={enter}
              onMouseLeave={() => active && onHighlight(level, -1, false)}
              onMouseDown={(event) => event.preventDefault()}
            >
              <span class="menu__check" aria-hidden="true" />
              <span class="menu__label">{entry.label}</span>
              <span class="menu__shortcut" aria-hidden="true">
                ›
              </span>
              {open && <MenuPanel entries={entry.entries} level={level + 1} path={path} onHighlight={onHighlight} onRun={onRun} />}
            </div>
          );
        }
        const checkable = entry.checked !== undefined;
        return (
          <div
            key={entry.id}
            class={classes}
            role={checkable ? (entry.radio ? 'menuitemradio' : 'menuitemcheckbox') : 'menuitem'}
            aria-checked={checkable ? entry.checked : undefined}
            aria-disabled={entry.disabled || undefined}
            title={entry.title}
            data-menu-id={entry.id}
            onMouseEnter={enter}
            onMouseLeave={() => active && !submenuOpen && onHighlight(level, -1, false)}
            onMouseDown={(event) => {
              event.preventDefault();
              event.stopPropagation();
              if (!entry.disabled) onRun(entry);
            }}
          >
            <span class="menu__check" aria-hidden="true">
              {entry.checked ? '✓' : ''}
            </span>
            <span class="menu__label">{entry.label}</span>
            <span class="menu__shortcut">{entry.shortcut ?? ''}</span>
          </div>
        );
      })}
    </div>
  );
}

export function MenuBar({ menus, onReturnFocus, access = menuBarAccess }: MenuBarProps) {
  const [position, showPosition] = useState<MenuPosition | null>(null);
  // The position as of the last key, ahead of rendering: keys can come faster than frames.
  const current = useRef<MenuPosition | null>(null);
  const setPosition = (next: MenuPosition | null) => {
    current.current = next;
    showPosition(next);
  };
  const bar = useRef<HTMLDivElement>(null);
  const latest = useRef({ menus, onReturnFocus, setPosition });
  latest.current = { menus, onReturnFocus, setPosition };

  useEffect(() => {
    access.attach({
      isOpen: () => current.current !== null,
      open(key) {
        const { menus, setPosition } = latest.current;
        const index = key.kind === 'first' ? (menus.length > 0 ? 0 : -1) : menuWithMnemonic(menus, key.letter);
        if (index < 0) return false;
        setPosition(openedMenu(menus, index, true));
        return true;
      },
    });
    return () => access.attach(null);
  }, [access]);

  useEffect(() => {
    const close = (returnFocus: boolean) => {
      latest.current.setPosition(null);
      if (returnFocus) latest.current.onReturnFocus?.();
    };
    const onPress = (event: MouseEvent) => {
      if (current.current && !bar.current?.contains(event.target as Node)) close(false);
    };
    const onKey = (event: KeyboardEvent) => {
      const position = current.current;
      if (!position || event.isComposing || MODIFIER_KEYS.has(event.key)) return;
      event.preventDefault();
      event.stopPropagation();
      const { menus, setPosition } = latest.current;
      const request = menuAccessKey(event);
      const other = request?.kind === 'mnemonic' ? menuWithMnemonic(menus, request.letter) : -1;
      if (other >= 0) {
        setPosition(openedMenu(menus, other, true));
        return;
      }
      const result = menuKey(menus, position, event.key);
      if (result.kind === 'move') setPosition(result.position);
      else if (result.kind === 'close') close(true);
      else if (result.kind === 'run') {
        close(true);
        result.item.run();
      }
    };
    window.addEventListener('mousedown', onPress, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('mousedown', onPress, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, []);

  const run = (entry: MenuItem) => {
    setPosition(null);
    entry.run();
  };
  const highlight = (level: number, index: number, openSubmenu: boolean) => {
    const shown = current.current;
    if (!shown) return;
    const path = [...shown.path.slice(0, level), index];
    if (openSubmenu && index >= 0) path.push(-1);
    setPosition({ menu: shown.menu, path });
  };

  return (
    <div ref={bar} class="menubar" role="menubar" data-no-drag>
      {menus.map((menu, index) => {
        const open = position?.menu === index;
        return (
          <div key={menu.id} class="menubar__menu">
            <button
              type="button"
              class={'menubar__title' + (open ? ' menubar__title--open' : '')}
              aria-haspopup="menu"
              aria-expanded={open}
              aria-keyshortcuts={menu.mnemonic ? `Alt+${menu.mnemonic}` : undefined}
              data-menu={menu.id}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => setPosition(current.current?.menu === index ? null : openedMenu(menus, index, false))}
              onMouseEnter={() => {
                if (current.current !== null && current.current.menu !== index) setPosition(openedMenu(menus, index, false));
              }}
            >
              <TitleLabel label={menu.label} mnemonic={menu.mnemonic} />
            </button>
            {open && position && (
              <MenuPanel entries={menu.entries} level={0} path={position.path} onHighlight={highlight} onRun={run} />
            )}
          </div>
        );
      })}
    </div>
  );
}
