/**
 * The window has no native decorations: a primary-button press on an element marked
 * `data-drag-region` moves the window, and a double click there toggles maximise.
 * Buttons, links, fields and anything marked `data-no-drag` inside a region stay clickable.
 */
import { startWindowDrag, toggleMaximizeWindow } from './platformServices';

const INTERACTIVE = 'button, a, input, select, textarea, [role="menubar"], [role="menuitem"], [data-no-drag]';

/** Whether a press on `target` should move the window. */
export function startsWindowDrag(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const region = target.closest('[data-drag-region]');
  if (!region) return false;
  const interactive = target.closest(INTERACTIVE);
  return !interactive || !region.contains(interactive);
}

export function installDragRegions(doc: Document = document): void {
  doc.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || e.detail > 1 || !startsWindowDrag(e.target)) return;
    e.preventDefault();
    void startWindowDrag().catch(() => undefined);
  });
  doc.addEventListener('dblclick', (e) => {
    if (e.button === 0 && startsWindowDrag(e.target)) void toggleMaximizeWindow().catch(() => undefined);
  });
}
