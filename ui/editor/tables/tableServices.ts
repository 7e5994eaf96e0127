/**
 * What the table block borrows from the shell through the editor state: whether to delete a
 * whole table (the shell asks when its setting says so).
 */
import { Facet } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

/** Asks whether to delete a table; the first one provided wins. */
export const tableDeleteConfirm = Facet.define<() => Promise<boolean>, (() => Promise<boolean>) | null>({
  combine: (values) => values[0] ?? null,
});

/** Whether the user agrees to delete a table (yes when nobody asks). */
export function confirmTableDeletion(view: EditorView): Promise<boolean> {
  const ask = view.state.facet(tableDeleteConfirm);
  return ask ? ask() : Promise.resolve(true);
}
