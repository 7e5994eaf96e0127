/**
 * What the editor tells the shell after each update, in this order: the search-component
 * marking of preview blocks, the new text, the cursor line and the visible line range.
 */
import type { EditorState, Extension } from '@codemirror/state';
import { EditorView, type ViewUpdate } from '@codemirror/view';

import { affectsSearchComponents, markSearchComponents } from './previewBlocks';

/** The callbacks the update listener reports to; read afresh on every update. */
export interface UpdateCallbacks {
  /** The document changed; receives the update (the states before and after, the changes and their transactions). */
  onChange?: (change: Pick<ViewUpdate, 'startState' | 'changes' | 'state' | 'transactions'>) => void;
  /** The main cursor moved; 1-based line. */
  onCursorLine?: (line: number) => void;
  /** The visible line range changed; 1-based, both ends included. */
  onViewportRange?: (firstLine: number, lastLine: number) => void;
}

/** The 1-based line of the main cursor. */
export function cursorLine(state: EditorState): number {
  return state.doc.lineAt(state.selection.main.head).number;
}

/** The 1-based lines of the viewport's start and end. */
export function viewportLines(view: EditorView): [number, number] {
  const { from, to } = view.viewport;
  return [view.state.doc.lineAt(from).number, view.state.doc.lineAt(to).number];
}

/** Reports one update to the callbacks. */
export function reportUpdate(update: ViewUpdate, callbacks: UpdateCallbacks): void {
  if (affectsSearchComponents(update)) markSearchComponents(update.view);
  if (update.docChanged) callbacks.onChange?.(update);
  if (update.selectionSet) callbacks.onCursorLine?.(cursorLine(update.state));
  if (update.viewportChanged || update.selectionSet) {
    const [first, last] = viewportLines(update.view);
    callbacks.onViewportRange?.(first, last);
  }
}

/** The update listener; `callbacks` is asked for the current callbacks each time. */
export function updateReporting(callbacks: () => UpdateCallbacks): Extension {
  return EditorView.updateListener.of((update) => reportUpdate(update, callbacks()));
}
