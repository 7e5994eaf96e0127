/**
 * The actions the editing surface carries out itself: undo and redo (through a focused
 * block source's own history when there is one) and select all.
 */
import { redo, selectAll, undo } from '@codemirror/commands';
import type { Extension } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { focusedBlockUndo } from './blockUndo';
import { editorActionHandlers } from './editorActions';

function historyStep(direction: 'undo' | 'redo') {
  return (view: EditorView): boolean => {
    const block = focusedBlockUndo(view);
    if (block) {
      block(direction);
      return true;
    }
    return direction === 'undo' ? undo(view) : redo(view);
  };
}

/** Undoes the last change group (or the focused block source's last edit). */
export const undoAction = historyStep('undo');

/** Redoes the last undone change group (or the focused block source's). */
export const redoAction = historyStep('redo');

/** Selects the whole document and takes the keyboard, so that a copy which follows copies it. */
export function selectAllAction(view: EditorView): boolean {
  selectAll(view);
  view.focus();
  return true;
}

/** Handlers for `undo`, `redo` and `selectAll`. */
export function historyActions(): Extension {
  return editorActionHandlers.of({ undo: undoAction, redo: redoAction, selectAll: selectAllAction });
}
