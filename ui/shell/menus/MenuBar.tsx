/**
 * The menu bar in the title bar. A click on a title opens or closes its menu; while one is
 * open, hovering another title switches to it. Entries run when the mouse button goes down
 * (the focus stays where it was); a press outside the bar or Escape closes the menu.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

import type { Menu, MenuEntry, MenuItem, MenuSubmenu } from './menuModel';

/** Props of `MenuBar`. */
export interface MenuBarProps {
  menus: readonly Menu[];
}

function MenuItemRow({ entry, onRun }: { entry: MenuItem; onRun: (entry: MenuItem) => void }) {
  const checkable = entry.checked !== undefined;
  return (
    <div
      class={'menu__item' + (entry.disabled ? ' menu__item--disabled' : '')}
      role={checkable ? (entry.radio ? 'menuitemradio' : 'menuitemcheckbox') : 'menuitem'}
      aria-checked={checkable ? entry.checked : undefined}
      aria-disabled={entry.disabled || undefined}
      title={entry.title}
      data-menu-id={entry.id}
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
}

function SubmenuRow({ entry, onRun }: { entry: MenuSubmenu; onRun: (entry: MenuItem) => void }) {
  const [open, setOpen] = useState(false);
  return (
    <div
      class={'menu__item menu__item--submenu' + (entry.disabled ? ' menu__item--disabled' : '')}
      role="menuitem"
      aria-haspopup="menu"
      aria-expanded={open}
      aria-disabled={entry.disabled || undefined}
      data-menu-id={entry.id}
      onMouseEnter={() => !entry.disabled && setOpen(true)}
      onMouseLeave={() => setOpen(false)}
      onMouseDown={(event) => event.preventDefault()}
    >
      <span class="menu__check" aria-hidden="true" />
      <span class="menu__label">{entry.label}</span>
      <span class="menu__shortcut" aria-hidden="true">
        ›
      </span>
      {open && <MenuPanel entries={entry.entries} onRun={onRun} submenu />}
    </div>
  );
}

/** A dropped-down list of entries (a menu or a submenu). */
function MenuPanel({ entries, onRun, submenu }: { entries: readonly MenuEntry[]; onRun: (entry: MenuItem) => void; submenu?: boolean }) {
  return (
    <div class={submenu ? 'menu menu--submenu' : 'menu'} role="menu">
      {entries.map((entry, index) =>
        entry.kind === 'separator' ? (
          <div key={index} class="menu__separator" role="separator" />
        ) : entry.kind === 'submenu' ? (
          <SubmenuRow key={entry.id} entry={entry} onRun={onRun} />
        ) : (
          <MenuItemRow key={entry.id} entry={entry} onRun={onRun} />
        ),
      )}
    </div>
  );
}

export function MenuBar({ menus }: MenuBarProps) {
  const [openId, setOpenId] = useState<string | null>(null);
  const bar = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (openId === null) return;
    const onPress = (event: MouseEvent) => {
      if (!bar.current?.contains(event.target as Node)) setOpenId(null);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      setOpenId(null);
    };
    window.addEventListener('mousedown', onPress, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('mousedown', onPress, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [openId]);

  const run = (entry: MenuItem) => {
    setOpenId(null);
    entry.run();
  };

  return (
    <div ref={bar} class="menubar" role="menubar" data-no-drag>
      {menus.map((menu) => (
        <div key={menu.id} class="menubar__menu">
          <button
            type="button"
            class={'menubar__title' + (openId === menu.id ? ' menubar__title--open' : '')}
            aria-haspopup="menu"
            aria-expanded={openId === menu.id}
            data-menu={menu.id}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => setOpenId((current) => (current === menu.id ? null : menu.id))}
            onMouseEnter={() => setOpenId((current) => (current !== null ? menu.id : current))}
          >
            {menu.label}
          </button>
          {openId === menu.id && <MenuPanel entries={menu.entries} onRun={run} />}
        </div>
      ))}
    </div>
  );
}
