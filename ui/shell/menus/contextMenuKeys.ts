/**
 * Which key press runs a context-menu entry. An entry's key is "Alt+N", "Alt+Shift+N",
 * "Mod+C", "Mod+Shift+Z" (the letter in any case) or a plain key name ("Enter", "F2").
 * Letters are compared by key and by physical key, so Alt+N works where Alt changes the
 * typed character.
 */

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
