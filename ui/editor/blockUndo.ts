/**
 * Undo and redo for editable block sources. A preview block whose source keeps its own
 * history registers a handler for its source element; while that element has the focus,
 * the editor's undo and redo go to the block instead of the document history.
 */
import type { EditorView } from '@codemirror/view';

/** Undoes or redoes inside one block source. */
export type BlockUndoHandler = (direction: 'undo' | 'redo') => void;

const handlers = new WeakMap<Element, BlockUndoHandler>();

/** Registers `handler` for `source`; returns the function that removes it again. */
export function registerBlockUndo(source: Element, handler: BlockUndoHandler): () => void {
  handlers.set(source, handler);
  return () => {
    if (handlers.get(source) === handler) handlers.delete(source);
  };
}

/** The handler of the focused block source inside this editor's content, if any. */
export function focusedBlockUndo(view: EditorView): BlockUndoHandler | undefined {
  const root = view.root as Document | ShadowRoot;
  let element: Element | null = root.activeElement;
  if (!element || !view.contentDOM.contains(element)) return undefined;
  for (; element && element !== view.contentDOM; element = element.parentElement) {
    const handler = handlers.get(element);
    if (handler) return handler;
  }
  return undefined;
}
