/**
 * The global key dispatcher: one capture-phase key handler on the window that runs the
 * rebindable shell actions. The decision is pure (`decideShortcut`); `installShortcutDispatcher`
 * and `useShortcutDispatcher` attach it to the window. A key no action takes may open the
 * menu bar (F10, Alt and a menu's letter) while no modal is open; while a menu is open, every
 * key is the menu's.
 */
import { useEffect, useRef } from 'preact/hooks';

import { isMac } from '../platform';
import { menuAccessKey, type MenuAccessKeyEvent, type MenuBarAccess } from './menuAccess';
import {
  FIXED_SHORTCUTS,
  SHORTCUT_ACTIONS,
  shortcutFromEvent,
  type FixedShortcutAction,
  type ShortcutAction,
  type ShortcutKeyEvent,
  type ShortcutMap,
} from './shortcuts';
import { shortcutStore, type ShortcutStore } from './shortcutStore';

/** The dialogs, panels and menus that count as an open modal for the dispatcher (the AI dialog does not). */
export type ModalName =
  | 'settings'
  | 'reload'
  | 'tablePicker'
  | 'confirm'
  | 'saveChanges'
  | 'sessionDraft'
  | 'linkImage'
  | 'prompt'
  | 'fileConflict'
  | 'shortcuts'
  | 'about'
  | 'workspaceSearch'
  | 'quickOpen'
  | 'documentSearch'
  | 'contextMenu';

/** An action the dispatcher runs: a rebindable one or one with a fixed shortcut. */
export type DispatchedAction = ShortcutAction | FixedShortcutAction;

const FIXED_ACTIONS = Object.keys(FIXED_SHORTCUTS) as FixedShortcutAction[];

/** What the dispatcher does with a key press. */
export interface ShortcutDecision {
  /** The matched action. */
  action: DispatchedAction;
  /** Prevent the key's default and stop it here. */
  consume: boolean;
  /** Carry the action out. */
  run: boolean;
}

/**
 * The first rebindable action whose binding equals the press's shortcut text, else the
 * fixed-shortcut action with that text, or null.
 */
export function matchShortcut(map: ShortcutMap, shortcut: string | null): DispatchedAction | null {
  if (shortcut === null) return null;
  return (
    SHORTCUT_ACTIONS.find((action) => map[action] === shortcut) ??
    FIXED_ACTIONS.find((action) => FIXED_SHORTCUTS[action] === shortcut) ??
    null
  );
}

/**
 * The decision for a press given the open modals; null lets the key go on unchanged.
 * The search keys are always consumed, and work while only their own panel is open;
 * every other action works only without a modal, and otherwise leaves the key to it.
 */
export function decideShortcut(action: DispatchedAction | null, openModals: readonly ModalName[]): ShortcutDecision | null {
  if (action === null) return null;
  const onlyOpen = (allowed: ModalName) => openModals.every((name) => name === allowed);
  switch (action) {
    case 'globalSearch':
      return { action, consume: true, run: onlyOpen('workspaceSearch') };
    case 'find':
    case 'findReplace':
      return { action, consume: true, run: onlyOpen('documentSearch') };
    default:
      return openModals.length === 0 ? { action, consume: true, run: true } : null;
  }
}

/** What each action does. */
export type ShortcutHandlers = Record<DispatchedAction, () => void>;

/** What the dispatcher is told by the shell. */
export interface ShortcutDispatcherOptions {
  handlers: ShortcutHandlers;
  /** The modals open right now. */
  openModals: () => readonly ModalName[];
  store?: ShortcutStore;
  mac?: () => boolean;
  /** The menu bar, opened by F10 and Alt with a menu's letter. */
  menuBar?: Pick<MenuBarAccess, 'open' | 'isOpen'>;
}

let recorders = 0;

/**
 * Marks a shortcut recorder as recording: until the returned function is called, the
 * dispatcher leaves every key to it (no shortcut fires while a new binding is pressed).
 */
export function beginShortcutRecording(): () => void {
  recorders++;
  let ended = false;
  return () => {
    if (ended) return;
    ended = true;
    recorders--;
  };
}

/** Handles one key press; returns the decision taken (for the caller's information). */
export function dispatchShortcutKey(event: KeyboardEvent, options: ShortcutDispatcherOptions): ShortcutDecision | null {
  if (event.defaultPrevented || event.isComposing || recorders > 0) return null;
  if (options.menuBar?.isOpen()) return null;
  const map = (options.store ?? shortcutStore).get();
  const shortcut = shortcutFromEvent(event as ShortcutKeyEvent, (options.mac ?? isMac)());
  const decision = decideShortcut(matchShortcut(map, shortcut), options.openModals());
  if (!decision) {
    openMenuBar(event, options);
    return null;
  }
  if (decision.consume) {
    event.preventDefault();
    event.stopPropagation();
  }
  if (decision.run) options.handlers[decision.action]();
  return decision;
}

/** Opens the menu bar for F10 or Alt and a menu's letter, unless a modal has the keyboard. */
function openMenuBar(event: KeyboardEvent, options: ShortcutDispatcherOptions): void {
  const request = menuAccessKey(event as MenuAccessKeyEvent);
  if (!request || !options.menuBar || options.openModals().length > 0) return;
  if (!options.menuBar.open(request)) return;
  event.preventDefault();
  event.stopPropagation();
}

/** Installs the dispatcher on `target` (capture phase); returns the function that removes it. */
export function installShortcutDispatcher(options: ShortcutDispatcherOptions, target: EventTarget = window): () => void {
  const onKey = (event: Event) => void dispatchShortcutKey(event as KeyboardEvent, options);
  target.addEventListener('keydown', onKey, true);
  return () => target.removeEventListener('keydown', onKey, true);
}

/** Installs the dispatcher while the calling component is mounted, always with its latest options. */
export function useShortcutDispatcher(options: ShortcutDispatcherOptions): void {
  const latest = useRef(options);
  latest.current = options;
  useEffect(
    () =>
      installShortcutDispatcher({
        handlers: Object.fromEntries(
          [...SHORTCUT_ACTIONS, ...FIXED_ACTIONS].map((action) => [action, () => latest.current.handlers[action]()]),
        ) as ShortcutHandlers,
        openModals: () => latest.current.openModals(),
        store: options.store,
        mac: () => (latest.current.mac ?? isMac)(),
        menuBar: {
          open: (key) => latest.current.menuBar?.open(key) ?? false,
          isOpen: () => latest.current.menuBar?.isOpen() ?? false,
        },
      }),
    [options.store],
  );
}
