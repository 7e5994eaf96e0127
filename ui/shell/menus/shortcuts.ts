/**
 * Shortcut texts: "Mod+Shift+S", "F8", "Mod+=". Modifiers come first in the order Mod,
 * Ctrl (macOS) or Meta (elsewhere), Alt, Shift, then one key. `Mod` is Command on macOS
 * and Ctrl elsewhere. This module reads key events into that form, checks and displays it,
 * and holds the rebindable actions with their defaults and the reserved combinations.
 */
import type { LocaleKey } from '../../locales/translate';

/** The rebindable shell actions, in their fixed order (the dispatcher takes the first match). */
export const SHORTCUT_ACTIONS = [
  'new',
  'open',
  'save',
  'saveAs',
  'closeFile',
  'reopenClosed',
  'quickOpen',
  'settings',
  'find',
  'findReplace',
  'globalSearch',
  'toggleSidebar',
  'toggleMode',
  'focusMode',
  'typewriterMode',
  'fullscreen',
  'zoomIn',
  'zoomOut',
] as const;

/** One rebindable action id. */
export type ShortcutAction = (typeof SHORTCUT_ACTIONS)[number];

/** Shell actions whose shortcut is fixed (not rebindable), with that shortcut. */
export const FIXED_SHORTCUTS = {
  quit: 'Mod+Q',
} as const;

/** One fixed-shortcut action id. */
export type FixedShortcutAction = keyof typeof FIXED_SHORTCUTS;

/** One shortcut text per rebindable action. */
export type ShortcutMap = Record<ShortcutAction, string>;

/** The label of each rebindable action. */
export const SHORTCUT_LABEL_KEYS: Readonly<Record<ShortcutAction, LocaleKey>> = {
  new: 'shortcuts.new',
  open: 'shortcuts.open',
  save: 'shortcuts.save',
  saveAs: 'shortcuts.saveAs',
  closeFile: 'shortcuts.closeFile',
  reopenClosed: 'shortcuts.reopenClosed',
  quickOpen: 'shortcuts.quickOpen',
  settings: 'shortcuts.settings',
  find: 'shortcuts.find',
  findReplace: 'shortcuts.findReplace',
  globalSearch: 'shortcuts.globalSearch',
  toggleSidebar: 'shortcuts.sidebar',
  toggleMode: 'shortcuts.toggleMode',
  focusMode: 'shortcuts.focus',
  typewriterMode: 'shortcuts.typewriter',
  fullscreen: 'shortcuts.fullscreen',
  zoomIn: 'shortcuts.zoomIn',
  zoomOut: 'shortcuts.zoomOut',
};

const COMMON_DEFAULTS: Omit<ShortcutMap, 'findReplace' | 'fullscreen'> = {
  new: 'Mod+N',
  open: 'Mod+O',
  save: 'Mod+S',
  saveAs: 'Mod+Shift+S',
  closeFile: 'Mod+W',
  reopenClosed: 'Mod+Shift+T',
  quickOpen: 'Mod+P',
  settings: 'Mod+,',
  find: 'Mod+F',
  globalSearch: 'Mod+Shift+F',
  toggleSidebar: 'Mod+Shift+L',
  toggleMode: 'Mod+/',
  focusMode: 'F8',
  typewriterMode: 'F9',
  zoomIn: 'Mod+=',
  zoomOut: 'Mod+-',
};

/** A fresh copy of the default map for a platform. */
export function defaultShortcuts(mac: boolean): ShortcutMap {
  return {
    ...COMMON_DEFAULTS,
    findReplace: mac ? 'Mod+Alt+F' : 'Mod+H',
    fullscreen: mac ? 'Mod+Ctrl+F' : 'F11',
  };
}

/** The combinations of the editor and the tree that no action may take, with their labels. */
export function reservedShortcuts(mac: boolean): ReadonlyMap<string, LocaleKey> {
  const entries: [string, LocaleKey][] = [
    ['Mod+Z', 'shortcuts.undo'],
    ['Mod+Shift+Z', 'shortcuts.redo'],
    ...(mac ? [] : ([['Mod+Y', 'shortcuts.redo']] as [string, LocaleKey][])),
    ['Mod+X', 'menu.cut'],
    ['Mod+C', 'menu.copy'],
    ['Mod+V', 'menu.paste'],
    ['Mod+Shift+V', 'shortcuts.pastePlain'],
    ['Mod+A', 'menu.selectAll'],
    ['Mod+B', 'shortcuts.bold'],
    ['Mod+I', 'shortcuts.italic'],
    ['Mod+K', 'shortcuts.link'],
    ['Mod+Shift+K', 'shortcuts.codeBlock'],
    ['Mod+T', 'shortcuts.table'],
    ['Mod+Shift+I', 'shortcuts.image'],
    ['Mod+Shift+M', 'menu.mathBlock'],
    ['F2', 'tree.rename'],
    ['F5', 'tree.refresh'],
    [FIXED_SHORTCUTS.quit, 'menu.quit'],
  ];
  return new Map(entries);
}

/** The parts of a key event a shortcut is read from. */
export interface ShortcutKeyEvent {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const KEY_NAMES: Readonly<Record<string, string>> = {
  ' ': 'Space',
  ArrowUp: 'Up',
  ArrowDown: 'Down',
  ArrowLeft: 'Left',
  ArrowRight: 'Right',
};

const MODIFIER_KEYS = new Set(['Control', 'Alt', 'Shift', 'Meta']);

const PUNCTUATION_CODES: Readonly<Record<string, string>> = {
  Comma: ',',
  Period: '.',
  Slash: '/',
  Semicolon: ';',
  Quote: "'",
  BracketLeft: '[',
  BracketRight: ']',
  Backslash: '\\',
  Backquote: '`',
  Minus: '-',
  Equal: '=',
};

/**
 * The main key of an event: from the physical key where it names a letter, digit or
 * punctuation key (so Shift and keyboard layouts do not change it), else the key's name.
 */
function mainKey(event: ShortcutKeyEvent, keyName: string): string {
  const letter = /^Key([A-Z])$/.exec(event.code);
  if (letter) return letter[1];
  const digit = /^Digit([0-9])$/.exec(event.code);
  if (digit) return digit[1];
  if (Object.hasOwn(PUNCTUATION_CODES, event.code)) return PUNCTUATION_CODES[event.code];
  return keyName.length === 1 ? keyName.toUpperCase() : keyName;
}

/** The shortcut text of a key press, or null for a bare modifier key. */
export function shortcutFromEvent(event: ShortcutKeyEvent, mac: boolean): string | null {
  if (MODIFIER_KEYS.has(event.key)) return null;
  const keyName = Object.hasOwn(KEY_NAMES, event.key) ? KEY_NAMES[event.key] : event.key;
  let key = mainKey(event, keyName);
  const parts: string[] = [];
  if (mac ? event.metaKey : event.ctrlKey) parts.push('Mod');
  if (mac && event.ctrlKey) parts.push('Ctrl');
  if (!mac && event.metaKey) parts.push('Meta');
  if (event.altKey) parts.push('Alt');
  // Ctrl+Shift+= types "+": the same zoom key with or without Shift.
  if (event.shiftKey && !(event.code === 'Equal' && keyName === '+')) parts.push('Shift');
  if (key === '+') key = '=';
  parts.push(key);
  return parts.join('+');
}

const MODIFIERS = ['Mod', 'Ctrl', 'Meta', 'Alt', 'Shift'];
const FUNCTION_KEY = /^F([1-9]|1[0-2])$/;

/** The modifiers and the key of a shortcut text (the key may be empty for malformed text). */
export function splitShortcut(text: string): { modifiers: string[]; key: string } {
  const tokens = text.split('+');
  return { modifiers: tokens.slice(0, -1), key: tokens[tokens.length - 1] };
}

/**
 * Whether a text can be a binding: a key, known modifiers, and either a modifier other
 * than Shift or a function key F1 to F12 (Shift alone would swallow typed capitals).
 */
export function isValidShortcut(text: unknown): text is string {
  if (typeof text !== 'string' || text === '') return false;
  const { modifiers, key } = splitShortcut(text);
  if (key === '' || MODIFIERS.includes(key)) return false;
  if (!modifiers.every((modifier) => MODIFIERS.includes(modifier))) return false;
  return modifiers.some((modifier) => modifier !== 'Shift') || FUNCTION_KEY.test(key);
}

/** The first other action bound to `text`, or null. */
export function conflictingAction(map: ShortcutMap, action: ShortcutAction, text: string): ShortcutAction | null {
  return SHORTCUT_ACTIONS.find((other) => other !== action && map[other] === text) ?? null;
}

const MAC_SYMBOLS: Readonly<Record<string, string>> = { Mod: '⌘', Ctrl: '⌃', Alt: '⌥', Shift: '⇧' };
const OTHER_NAMES: Readonly<Record<string, string>> = { Mod: 'Ctrl', Meta: 'Win' };

/** The label of a shortcut text for menus and dialogs: "⌘⇧S" on macOS, "Ctrl+Shift+S" elsewhere. */
export function displayShortcut(text: string, mac: boolean): string {
  const { modifiers, key } = splitShortcut(text);
  if (mac) return modifiers.map((modifier) => MAC_SYMBOLS[modifier] ?? modifier).join('') + key;
  return [...modifiers.map((modifier) => OTHER_NAMES[modifier] ?? modifier), key].join('+');
}

/**
 * The shortcut map from the stored map: each action's stored text when it is a valid
 * shortcut string, else its default.
 */
export function readShortcutMap(stored: Readonly<Record<string, unknown>>, mac: boolean): ShortcutMap {
  const map = defaultShortcuts(mac);
  for (const action of SHORTCUT_ACTIONS) {
    const value = Object.hasOwn(stored, action) ? stored[action] : undefined;
    if (isValidShortcut(value)) map[action] = value;
  }
  return map;
}

// ---- Fixed labels (menus and the shortcuts dialog; they do not follow rebinding) ----

/** "Ctrl+K", or "⌘+K" on macOS. */
export function primaryLabel(key: string, mac: boolean): string {
  return `${mac ? '⌘' : 'Ctrl'}+${key}`;
}

/** "Alt+N", or "⌥+N" on macOS. */
export function altLabel(key: string, mac: boolean): string {
  return `${mac ? '⌥' : 'Alt'}+${key}`;
}

/** "Ctrl+Y / Ctrl+Shift+Z", or "⌘+Shift+Z" on macOS. */
export function redoLabel(mac: boolean): string {
  const shiftZ = primaryLabel('Shift+Z', mac);
  return mac ? shiftZ : `${primaryLabel('Y', mac)} / ${shiftZ}`;
}

/** "Delete", or "⌫" on macOS. */
export function deleteLabel(mac: boolean): string {
  return mac ? '⌫' : 'Delete';
}

/** The menu's Find and Replace label: "Ctrl+H", or "⌘+⌥+F" on macOS. */
export function findReplaceMenuLabel(mac: boolean): string {
  return mac ? '⌘+⌥+F' : primaryLabel('H', mac);
}
