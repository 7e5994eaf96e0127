/**
 * A small context menu, used by the editor until the shell provides its own through
 * `EditorServices.showContextMenu`. It opens at the click, stays inside the window, closes
 * on Escape, on a press outside and after running an entry, and can be driven by keys.
 */
import { render } from 'preact';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

import './contextMenu.css';
import { isSeparator, type ContextMenuItem, type ContextMenuRequest } from './contextMenuTypes';

/** The gap kept between the menu and the window's edges, in pixels. */
const EDGE_GAP = 4;

/**
 * Whether a key event matches an entry's key: "Mod+c" needs Ctrl or Command and the
 * exact Alt and Shift state; a single name ("Enter", "F2") matches the key by name.
 */
export function menuKeyMatches(event: KeyboardEvent, key: string): boolean {
  const parts = key.split('+');
  const name = parts.pop()!;
  if (parts.length === 0) return event.key === name;
  const wants = (modifier: string) => parts.includes(modifier);
  if (wants('Mod') !== (event.ctrlKey || event.metaKey)) return false;
  if (wants('Alt') !== event.altKey || wants('Shift') !== event.shiftKey) return false;
  return event.key.toLowerCase() === name.toLowerCase();
}

/** Props of `ContextMenu`. */
export interface ContextMenuProps extends ContextMenuRequest {
  /** Called when the menu should go away. */
  onClose: () => void;
}

/** The menu itself. */
export function ContextMenu({ x, y, entries, onClose }: ContextMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState({ x, y });
  // Index into `entries` of the keyboard highlight; shown only after the first arrow key.
  const [highlight, setHighlight] = useState<number | null>(null);
  const enabled = entries
    .map((entry, index) => (!isSeparator(entry) && !entry.disabled ? index : -1))
    .filter((index) => index >= 0);

  const runEntry = (entry: ContextMenuItem) => {
    if (entry.disabled) return;
    onClose();
    entry.run();
  };

  useLayoutEffect(() => {
    setPosition({ x, y });
    const frame = requestAnimationFrame(() => {
      const menu = menuRef.current;
      if (!menu) return;
      const rect = menu.getBoundingClientRect();
      setPosition({
        x: Math.max(EDGE_GAP, Math.min(x, window.innerWidth - rect.width - EDGE_GAP)),
        y: Math.max(EDGE_GAP, Math.min(y, window.innerHeight - rect.height - EDGE_GAP)),
      });
    });
    return () => cancelAnimationFrame(frame);
  }, [x, y]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        onClose();
      } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        if (enabled.length === 0) return;
        const at = highlight === null ? -1 : enabled.indexOf(highlight);
        const step = event.key === 'ArrowDown' ? 1 : -1;
        const next = at < 0 ? (step > 0 ? 0 : enabled.length - 1) : (at + step + enabled.length) % enabled.length;
        setHighlight(enabled[next]);
      } else if (event.key === 'Enter' && highlight !== null) {
        runEntry(entries[highlight] as ContextMenuItem);
      } else {
        const match = entries.find(
          (entry): entry is ContextMenuItem =>
            !isSeparator(entry) && !entry.disabled && !!entry.key && menuKeyMatches(event, entry.key),
        );
        if (!match) return;
        runEntry(match);
      }
      event.preventDefault();
      event.stopPropagation();
    };
    const onPress = (event: MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) onClose();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('mousedown', onPress, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('mousedown', onPress, true);
    };
  });

  return (
    <div
      ref={menuRef}
      class="context-menu"
      role="menu"
      style={{ position: 'fixed', left: `${position.x}px`, top: `${position.y}px` }}
      onMouseMove={() => setHighlight(null)}
    >
      {entries.map((entry, index) =>
        isSeparator(entry) ? (
          <div key={index} class="context-menu__separator" role="separator" />
        ) : (
          <button
            key={index}
            type="button"
            role="menuitem"
            class={
              'context-menu__item' +
              (entry.danger ? ' context-menu__item--danger' : '') +
              (index === highlight ? ' context-menu__item--active' : '')
            }
            disabled={entry.disabled}
            onMouseDown={(event) => {
              // Run on press, keeping the focus where it was.
              event.preventDefault();
              runEntry(entry);
            }}
          >
            <span class="context-menu__label">{entry.label}</span>
            {entry.shortcut && <span class="context-menu__shortcut">{entry.shortcut}</span>}
          </button>
        ),
      )}
    </div>
  );
}

let container: HTMLElement | null = null;
let requests = 0;

/** Closes the menu shown by `showContextMenu`, if any. */
export function closeContextMenu(): void {
  if (container) render(null, container);
}

/** Shows `request` in the page's one context-menu layer, replacing an open menu. */
export function showContextMenu(request: ContextMenuRequest): void {
  if (!container || !container.isConnected) {
    container = document.createElement('div');
    container.className = 'context-menu-layer';
    document.body.appendChild(container);
  }
  // A fresh key per request so the highlight and position start over.
  render(<ContextMenu key={++requests} {...request} onClose={closeContextMenu} />, container);
}
