/**
 * The rules for recording a new binding for one action: what a key press does to the
 * recording. The settings dialog's recorder shows the messages and stores the map.
 */
import type { LocaleKey } from '../../locales/translate';
import {
  conflictingAction,
  isValidShortcut,
  reservedShortcuts,
  SHORTCUT_LABEL_KEYS,
  shortcutFromEvent,
  type ShortcutAction,
  type ShortcutKeyEvent,
  type ShortcutMap,
} from './shortcuts';

/** What a key press did to a recording. */
export type RecordingStep =
  /** Escape: recording ends without a change. */
  | { kind: 'cancel' }
  /** A bare modifier: recording goes on silently. */
  | { kind: 'wait' }
  /** Not a usable shortcut: show `settings.shortcutsInvalid` and go on. */
  | { kind: 'invalid'; messageKey: LocaleKey }
  /** Taken by another action or reserved: show `settings.shortcutsConflict` naming `actionKey`. */
  | { kind: 'conflict'; messageKey: LocaleKey; actionKey: LocaleKey }
  /** Accepted: store `map`; recording ends. */
  | { kind: 'accept'; shortcut: string; map: ShortcutMap };

/** The step a key press makes while recording a binding for `action`. */
export function recordShortcutKey(
  map: ShortcutMap,
  action: ShortcutAction,
  event: ShortcutKeyEvent,
  mac: boolean,
): RecordingStep {
  if (event.key === 'Escape') return { kind: 'cancel' };
  const shortcut = shortcutFromEvent(event, mac);
  if (shortcut === null) return { kind: 'wait' };
  if (!isValidShortcut(shortcut)) return { kind: 'invalid', messageKey: 'settings.shortcutsInvalid' };
  const reserved = reservedShortcuts(mac).get(shortcut);
  if (reserved) return { kind: 'conflict', messageKey: 'settings.shortcutsConflict', actionKey: reserved };
  const other = conflictingAction(map, action, shortcut);
  if (other) return { kind: 'conflict', messageKey: 'settings.shortcutsConflict', actionKey: SHORTCUT_LABEL_KEYS[other] };
  return { kind: 'accept', shortcut, map: { ...map, [action]: shortcut } };
}
