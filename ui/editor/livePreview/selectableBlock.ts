/**
 * Blocks without a source (rule, image on its own line): focused by a press, they take the
 * keys that delete them or leave them.
 */
import type { EditorView } from '@codemirror/view';

import { deleteBlock, leaveBlock } from './blockExit';

/** Class of a selectable block while it has focus. */
export const SELECTED_CLASS = 'md-block--selected';

/** Makes `element` a selectable block; `edit` runs on Enter and double click. */
export function makeSelectable(view: EditorView, element: HTMLElement, edit?: () => void): void {
  element.tabIndex = -1;
  element.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    element.focus();
  });
  element.addEventListener('focus', () => element.classList.add(SELECTED_CLASS));
  element.addEventListener('blur', () => element.classList.remove(SELECTED_CLASS));
  element.addEventListener('dblclick', () => {
    if (edit && !view.state.readOnly) edit();
  });
  element.addEventListener('keydown', (event) => {
    const key = event.key;
    if ((key === 'Backspace' || key === 'Delete') && !view.state.readOnly) deleteBlock(view, element);
    else if (key === 'Enter' && edit) edit();
    else if (key === 'Escape' || key === 'ArrowDown' || key === 'ArrowRight') leaveBlock(view, element, 'after');
    else if (key === 'ArrowUp' || key === 'ArrowLeft') leaveBlock(view, element, 'before');
    else return;
    event.preventDefault();
    event.stopPropagation();
  });
}
