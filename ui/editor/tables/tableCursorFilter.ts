/**
 * In the live preview the cursor cannot rest inside a table drawn as a block: a selection end
 * that would fall inside one moves to the nearer edge of the table (past its line break when
 * after it). A selection that already overlapped the table is left alone, so extending over a
 * table still works.
 */
import { syntaxTree } from '@codemirror/language';
import type { SyntaxNode } from '@lezer/common';
import { EditorSelection, EditorState, type Extension, type Transaction } from '@codemirror/state';

interface Span {
  from: number;
  to: number;
}

/**
 * The table drawn as a block (one that covers whole lines) that holds `pos` strictly inside,
 * or null. Only the syntax tree around `pos` is read: a selection change in a long document
 * must not walk every table of it.
 */
function blockTableAround(state: EditorState, pos: number): Span | null {
  for (let node: SyntaxNode | null = syntaxTree(state).resolveInner(pos, 0); node; node = node.parent) {
    if (node.name !== 'Table') continue;
    if (!(node.from < pos && pos < node.to)) return null;
    const whole = state.doc.lineAt(node.from).from === node.from && state.doc.lineAt(node.to).to === node.to;
    return whole ? { from: node.from, to: node.to } : null;
  }
  return null;
}

function cellHasFocus(): boolean {
  return typeof document !== 'undefined' && !!document.activeElement?.matches?.('.md-table-widget th, .md-table-widget td');
}

/** The selection of `tr` with its ends moved out of tables, or null when none moves. */
export function tableSafeSelection(tr: Transaction): EditorSelection | null {
  if (!tr.selection || tr.docChanged) return null;
  const before = tr.startState.selection.main;
  const doc = tr.state.doc;
  const out = (pos: number) => {
    const table = blockTableAround(tr.startState, pos);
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
