/**
 * Select All pressed where no text has the keyboard (after a click on a button, the tab bar
 * or the status bar). The web view would select the whole page, the frame's labels and only
 * the drawn part of a long document; the page holds nothing to select but the active
 * document, so the key selects that document instead.
 */

/** The parts of a key press the decision reads. */
export interface SelectAllKeyEvent {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  defaultPrevented: boolean;
  target: EventTarget | null;
}

/** Whether the press target handles Select All itself: a text field, editable content or an editor. */
function selectsByItself(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest('input, textarea, select, [contenteditable="true"], .cm-editor')) return true;
  return target instanceof HTMLElement && target.isContentEditable;
}

/** Whether a press is Select All (Ctrl+A, or Command+A) that nothing else has taken. */
export function isStraySelectAll(event: SelectAllKeyEvent): boolean {
  if (event.defaultPrevented || event.altKey || event.shiftKey || !(event.ctrlKey || event.metaKey)) return false;
  return event.key.toLowerCase() === 'a' && !selectsByItself(event.target);
}

/**
 * Listens on `target` for stray Select All presses and hands them to `selectDocument`, which
 * answers whether there was a document to select (else the press goes on). Returns the
 * function that stops listening.
 */
export function installSelectAllKey(selectDocument: () => boolean, target: EventTarget = window): () => void {
  const onKey = (event: Event) => {
    if (isStraySelectAll(event as KeyboardEvent) && selectDocument()) event.preventDefault();
  };
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
