/**
 * The seam for inserting a table of a chosen size: the table feature provides the
 * function through this facet, and the editor's `insertTable` calls it.
 */
import { Facet } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

/** Inserts an empty table of `rows` by `columns`; returns whether it did. */
export type InsertTable = (view: EditorView, rows: number, columns: number) => boolean;

/** The table inserter; the first one provided wins. */
export const tableInserter = Facet.define<InsertTable, InsertTable | null>({
  combine: (values) => values[0] ?? null,
});
