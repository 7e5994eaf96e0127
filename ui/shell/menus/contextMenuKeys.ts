/**
 * What a key press does while a context menu is open. The menu has the keyboard: no press
 * reaches the editor or the page under it. An entry's key is "Alt+N", "Alt+Shift+N",
 * "Mod+C", "Mod+Shift+Z" (the letter in any case) or a plain key name ("Enter", "F2").
 * Letters are compared by key and by physical key, so Alt+N works where Alt changes the
 * typed character.
 */
import { isSeparator, type ContextMenuEntry, type ContextMenuItem } from '../../editor/contextMenuTypes';

/** The parts of a key event the matcher reads. */
export interface MenuKeyEvent {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

function isLetter(event: MenuKeyEvent, letter: string): boolean {
  return event.key.toLowerCase() === letter.toLowerCase() || event.code === `Key${letter.toUpperCase()}`;
}

/** Whether a key press runs the entry whose key is `key`. */
export function menuKeyMatches(event: MenuKeyEvent, key: string): boolean {
  const parts = key.split('+');
  const name = parts.pop()!;
  if (parts.length === 0) return event.key === name;
  const mod = event.ctrlKey || event.metaKey;
  const wants = (modifier: string) => parts.includes(modifier);
  if (wants('Mod')) {
    // Mod+C and its kind: no Shift or Alt; Mod+Shift+Z: Shift, no Alt.
    return mod && !event.altKey && event.shiftKey === wants('Shift') && isLetter(event, name);
  }
  if (wants('Alt')) {
    return event.altKey && !mod && event.shiftKey === wants('Shift') && isLetter(event, name);
  }
  return false;
}

/** The keyboard highlight: the entry it is on, and whether it shows yet. */
export interface MenuHighlight {
  index: number;
  visible: boolean;
}

/** What a key press does to an open menu. */
export type MenuKeyOutcome =
  | { kind: 'close' }
  | { kind: 'highlight'; index: number }
  | { kind: 'run'; entry: ContextMenuItem }
  /** Nothing, but the press goes no further. */
  | { kind: 'ignore' };

/**
 * The outcome of a press. Escape closes; Down and Up move the highlight over the enabled
 * entries, wrapping (the first press shows it on the first or last one); Enter runs the
 * highlighted entry once the highlight shows, else closes the menu, so no entry runs that
 * the user cannot see; a press matching an enabled entry's key runs that entry.
 */
export function menuKeyOutcome(event: MenuKeyEvent, entries: readonly ContextMenuEntry[], highlight: MenuHighlight): MenuKeyOutcome {
  const enabled = entries.flatMap((entry, index) => (!isSeparator(entry) && !entry.disabled ? [index] : []));
  const keyed = entries.find(
    (entry): entry is ContextMenuItem => !isSeparator(entry) && !entry.disabled && !!entry.key && menuKeyMatches(event, entry.key),
  );
  switch (event.key) {
    case 'Escape':
      return { kind: 'close' };
    case 'ArrowDown':
    case 'ArrowUp': {
      if (enabled.length === 0) return { kind: 'ignore' };
      const step = event.key === 'ArrowDown' ? 1 : -1;
      const at = enabled.indexOf(highlight.index);
      const next = !highlight.visible || at < 0 ? (step > 0 ? 0 : enabled.length - 1) : (at + step + enabled.length) % enabled.length;
      return { kind: 'highlight', index: enabled[next] };
    }
    case 'Enter':
      if (highlight.visible && enabled.includes(highlight.index)) return { kind: 'run', entry: entries[highlight.index] as ContextMenuItem };
      return keyed ? { kind: 'run', entry: keyed } : { kind: 'close' };
    default:
      return keyed ? { kind: 'run', entry: keyed } : { kind: 'ignore' };
  }
}
