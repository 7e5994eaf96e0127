/**
 * In the live preview the cursor cannot rest inside a table drawn as a block: a selection end
 * that would fall inside one moves to the nearer edge of the table (past its line break when
 * after it). A selection that already overlapped the table is left alone, so extending over a
 * table still works.
 */
import { syntaxTree } from '@codemirror/language';
import { EditorSelection, EditorState, type Extension, type Transaction } from '@codemirror/state';

interface Span {
  from: number;
  to: number;
}

/** The tables of the document that cover whole lines (those the preview draws as blocks). */
function blockTables(state: EditorState): Span[] {
  const tables: Span[] = [];
  syntaxTree(state).iterate({
    enter: (node) => {
      if (node.name !== 'Table') return true;
      if (state.doc.lineAt(node.from).from === node.from && state.doc.lineAt(node.to).to === node.to) tables.push({ from: node.from, to: node.to });
      return false;
    },
  });
  return tables;
}

function cellHasFocus(): boolean {
  return typeof document !== 'undefined' && !!document.activeElement?.matches?.('.md-table-widget th, .md-table-widget td');
}

/** The selection of `tr` with its ends moved out of tables, or null when none moves. */
export function tableSafeSelection(tr: Transaction): EditorSelection | null {
  if (!tr.selection || tr.docChanged) return null;
  const tables = blockTables(tr.startState);
  if (!tables.length) return null;
  const before = tr.startState.selection.main;
  const doc = tr.state.doc;
  const out = (pos: number) => {
    const table = tables.find((t) => pos > t.from && pos < t.to);
    if (!table || (before.from <= table.to && before.to >= table.from)) return pos;
    if (pos - table.from <= (table.to - table.from) / 2) return table.from;
    return doc.sliceString(table.to, table.to + 1) === '\n' ? table.to + 1 : table.to;
  };
  let moved = false;
  const ranges = tr.selection.ranges.map((range) => {
    const anchor = out(range.anchor);
    const head = out(range.head);
    if (anchor === range.anchor && head === range.head) return range;
    moved = true;
    return EditorSelection.range(anchor, head);
  });
  return moved ? EditorSelection.create(ranges, tr.selection.mainIndex) : null;
}

/** The table cursor filter of the live preview. */
export function tableCursorFilter(): Extension {
  return EditorState.transactionFilter.of((tr) => {
    if (cellHasFocus()) return tr;
    const selection = tableSafeSelection(tr);
    return selection ? [tr, { selection, sequential: true }] : tr;
  });
}
