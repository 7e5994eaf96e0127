/**
 * The names the tree accepts for new and renamed entries, and the part of a name its name
 * box selects at first.
 */

const FORBIDDEN = /[<>:"/\\|?*\u0000-\u001f]/;
const RESERVED = /^(?:CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$/;

/** Whether `name` may name a file or folder on every system the program runs on. */
export function isValidEntryName(name: string): boolean {
  if (name === '' || name !== name.trim()) return false;
  if (name === '.' || name === '..') return false;
  if (FORBIDDEN.test(name)) return false;
  if (name.endsWith('.') || name.endsWith(' ')) return false;
  const stem = name.split('.')[0].toUpperCase();
  return !RESERVED.test(stem);
}

/** The range a name box selects: the part before the last "." (one after the first character), else all. */
export function initialNameSelection(name: string): { start: number; end: number } {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? { start: 0, end: dot } : { start: 0, end: name.length };
}
