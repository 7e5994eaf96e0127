/**
 * The shell's context menu, shared by the tab bar, the tree, the recent list and the editor.
 * It opens at a position and keeps 4 px inside the window (scrolling when taller than it),
 * runs entries on a press or by their keys, moves a keyboard highlight with Up and Down, and
 * closes on Escape, on a press outside and after running an entry. While it is open it takes
 * every key press.
 */
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

import { isSeparator, type ContextMenuItem, type ContextMenuRequest, type ShowContextMenu } from '../../editor/contextMenuTypes';
import { menuKeyOutcome, type MenuHighlight } from './contextMenuKeys';
import { placeAtPoint, type Placement } from './menuPlacement';

/** Props of `ContextMenu`. */
export interface ContextMenuProps extends ContextMenuRequest {
  /** Called when the menu should go away. */
  onClose: () => void;
}

export function ContextMenu({ x, y, entries, onClose }: ContextMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<Placement>({ x, y });
  // The highlight starts on the first enabled entry; it shows after the first Up or Down.
  const [highlight, setHighlight] = useState<MenuHighlight>(() => ({
    index: entries.findIndex((entry) => !isSeparator(entry) && !entry.disabled),
    visible: false,
  }));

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
      setPosition(placeAtPoint(x, y, rect, { width: window.innerWidth, height: window.innerHeight }));
    });
    return () => cancelAnimationFrame(frame);
  }, [x, y]);

  // Listening from the moment the menu is in the page, so that no early press slips past.
  useLayoutEffect(() => {
    // The menu has the keyboard while it is open: every press stops here.
    const onKey = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      const outcome = menuKeyOutcome(event, entries, highlight);
      if (outcome.kind === 'close') onClose();
      else if (outcome.kind === 'highlight') setHighlight({ index: outcome.index, visible: true });
      else if (outcome.kind === 'run') runEntry(outcome.entry);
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
      style={{
        left: `${position.x}px`,
        top: `${position.y}px`,
        // Only a menu that must scroll becomes a scroll box.
        maxHeight: position.maxHeight === undefined ? undefined : `${position.maxHeight}px`,
        overflowY: position.maxHeight === undefined ? undefined : 'auto',
      }}
      onMouseMove={() => highlight.visible && setHighlight({ ...highlight, visible: false })}
    >
      {entries.map((entry, index) =>
        isSeparator(entry) ? (
          <div key={index} class="context-menu__separator" role="separator" />
        ) : (
          <div
            key={index}
            role="menuitem"
            aria-disabled={entry.disabled || undefined}
            class={
              'context-menu__item' +
              (entry.disabled ? ' context-menu__item--disabled' : '') +
              (entry.danger ? ' context-menu__item--danger' : '') +
              (highlight.visible && index === highlight.index ? ' context-menu__item--active' : '')
            }
            onMouseDown={(event) => {
              // Run on press, keeping the focus where it was.
              event.preventDefault();
              runEntry(entry);
            }}
          >
            <span class="context-menu__label">{entry.label}</span>
            {entry.shortcut && <span class="context-menu__shortcut">{entry.shortcut}</span>}
          </div>
        ),
      )}
    </div>
  );
}

type MenuListener = (request: ContextMenuRequest | null, id: number) => void;

/** The one open context menu of the page; `ContextMenuHost` shows it. */
export interface ContextMenuService {
  /** Shows a menu, replacing the open one. */
  show: ShowContextMenu;
  close(): void;
  current(): { request: ContextMenuRequest; id: number } | null;
  subscribe(listener: MenuListener): () => void;
}

export function createContextMenuService(): ContextMenuService {
  let shown: { request: ContextMenuRequest; id: number } | null = null;
  let counter = 0;
  const listeners = new Set<MenuListener>();
  const publish = () => {
    for (const listener of [...listeners]) listener(shown?.request ?? null, shown?.id ?? 0);
  };
  return {
    show(request) {
      shown = { request, id: ++counter };
      publish();
    },
    close() {
      if (!shown) return;
      shown = null;
      publish();
    },
    current: () => shown,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's context menus; pass `contextMenus.show` as the editor's `showContextMenu`. */
export const contextMenus: ContextMenuService = createContextMenuService();

/** Renders the service's open menu. */
export function ContextMenuHost({ service = contextMenus }: { service?: ContextMenuService }) {
  const [shown, setShown] = useState(service.current());
  useEffect(() => {
    setShown(service.current());
    return service.subscribe(() => setShown(service.current()));
  }, [service]);
  if (!shown) return null;
  // A fresh key per request, so position and highlight start over.
  return <ContextMenu key={shown.id} {...shown.request} onClose={service.close} />;
}
