/**
 * Table commands on the table text under the cursor (source mode, or a table the preview does
 * not render as a block): rows, columns, alignment and deletion from the menus, and inserting
 * an empty table of a chosen size.
 */
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import { EditorSelection, type EditorState, type Extension, type TransactionSpec } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import type { EditorActionId } from '../actionIds';
import { editorActionHandlers, type EditorActionHandlerMap } from '../editorActions';
import { blockElementAt } from '../livePreview/sourceBlock';
import { tableInserter } from '../tableInsertion';
import { focusCell } from './tableBlock';
import { applyTableOperation, emptyTable, formatTable, isDelimiterRow, parseTable, type TableCell, type TableOperation } from './tableModel';
import { tableDeleteConfirm } from './tableServices';

/** The range of a table node. */
export interface TableRange {
  from: number;
  to: number;
}

/** The table node around `pos`, or null. */
export function tableAt(state: EditorState, pos: number): TableRange | null {
  const tree = ensureSyntaxTree(state, Math.min(state.doc.length, pos + 1), 200) ?? syntaxTree(state);
  for (let node: ReturnType<typeof tree.resolveInner> | null = tree.resolveInner(pos, -1); node; node = node.parent) {
    if (node.name === 'Table') return { from: node.from, to: node.to };
  }
  for (let node: ReturnType<typeof tree.resolveInner> | null = tree.resolveInner(pos, 1); node; node = node.parent) {
    if (node.name === 'Table') return { from: node.from, to: node.to };
  }
  return null;
}

/** The column of offset `at` in a table line: the first cell whose start ≤ at ≤ its closing pipe. */
export function columnAt(line: string, at: number): number {
  let i = 0;
  while (i < line.length && line[i] === ' ') i++;
  if (line[i] === '|') i++;
  if (at < i) return 0;
  let column = 0;
  let cellStart = i;
  for (; i < line.length; i++) {
    if (line[i] === '\\' && line[i + 1] === '|') {
      i++;
      continue;
    }
    if (line[i] !== '|') continue;
    if (cellStart <= at && at <= i) return column;
    column++;
    cellStart = i + 1;
  }
  // Past the last pipe: an unclosed cell when text follows it, else the last closed cell.
  if (at >= cellStart && line.slice(cellStart).trim() !== '') return column;
  return Math.max(0, column - 1);
}

/** The cell of the main cursor in `table`, or null on the delimiter row. */
export function cellAtCursor(state: EditorState, table: TableRange): TableCell | null {
  const head = state.selection.main.head;
  const line = state.doc.lineAt(head);
  if (isDelimiterRow(line.text) && line.number === state.doc.lineAt(table.from).number + 1) return null;
  const first = state.doc.lineAt(table.from).number;
  const secondIsDelimiter = first + 1 <= state.doc.lines && isDelimiterRow(state.doc.line(first + 1).text);
  let row = line.number - first;
  if (secondIsDelimiter && line.number > first + 1) row--;
  return { row, col: columnAt(line.text, head - line.from) };
}

/** The transaction of `operation` on the table under the cursor, or null. */
export function tableOperation(state: EditorState, operation: TableOperation): TransactionSpec | null {
  const table = tableAt(state, state.selection.main.head);
  if (!table) return null;
  const cell = cellAtCursor(state, table);
  if (!cell) return null;
  const result = applyTableOperation(parseTable(state.sliceDoc(table.from, table.to)), operation, cell);
  if (!result) return null;
  return {
    changes: { from: table.from, to: table.to, insert: formatTable(result.model) },
    selection: EditorSelection.cursor(table.from),
    scrollIntoView: true,
    userEvent: 'input.table',
  };
}

/** The transaction that deletes the table under the cursor with one following line break, or null. */
export function deleteTable(state: EditorState): TransactionSpec | null {
  const table = tableAt(state, state.selection.main.head);
  if (!table) return null;
  const to = state.sliceDoc(table.to, table.to + 1) === '\n' ? table.to + 1 : table.to;
  return { changes: { from: table.from, to }, selection: EditorSelection.cursor(table.from), scrollIntoView: true, userEvent: 'delete.table' };
}

/** The transaction that inserts an empty table of that size after the cursor's line. */
export function insertTableText(state: EditorState, rows: number, columns: number): TransactionSpec {
  const text = formatTable(emptyTable(rows, columns));
  const line = state.doc.lineAt(state.selection.main.head);
  const insert = line.length === 0 ? text : `\n\n${text}`;
  return {
    changes: { from: line.to, insert },
    selection: EditorSelection.cursor(line.to + insert.length),
    scrollIntoView: true,
    userEvent: 'input.table',
  };
}

const OPERATIONS: Partial<Record<EditorActionId, TableOperation>> = {
  tableRowBelow: 'rowBelow',
  tableRowAbove: 'rowAbove',
  tableRowDelete: 'rowDelete',
  tableColLeft: 'colLeft',
  tableColRight: 'colRight',
  tableColDelete: 'colDelete',
  tableAlignLeft: 'alignLeft',
  tableAlignCenter: 'alignCenter',
  tableAlignRight: 'alignRight',
};

/** What the table commands borrow from the shell. */
export interface TableServices {
  /** Asks for a table size; null when cancelled. Without it, `table` inserts 2 × 2. */
  pickTableSize?: () => Promise<{ rows: number; columns: number } | null>;
  /** Whether to delete a table (the shell asks when its setting says so). Default: yes. */
  confirmTableDelete?: () => Promise<boolean>;
}

function insertTable(view: EditorView, rows: number, columns: number): boolean {
  const spec = insertTableText(view.state, rows, columns);
  view.dispatch(spec);
  view.focus();
  // Once the preview has drawn the new table, its first cell takes the keys (unless the cursor moved on).
  const end = view.state.selection.main.head;
  const start = end - formatTable(emptyTable(rows, columns)).length;
  afterFrames(3, () => {
    if (view.state.selection.main.head !== end || !view.hasFocus) return;
    const block = blockElementAt(view, start);
    if (block?.classList.contains('md-table-widget')) focusCell(block, { row: 0, col: 0 }, false);
  });
  return true;
}

function afterFrames(count: number, run: () => void): void {
  requestAnimationFrame(() => (count > 1 ? afterFrames(count - 1, run) : run()));
}

/** The table commands' action handlers. */
export function tableHandlers(services: TableServices): EditorActionHandlerMap {
  const handlers: EditorActionHandlerMap = {};
  for (const [id, operation] of Object.entries(OPERATIONS) as [EditorActionId, TableOperation][]) {
    handlers[id] = (view) => {
      const spec = tableOperation(view.state, operation);
      if (spec) view.dispatch(spec);
      view.focus();
      return true;
    };
  }
  handlers.tableDelete = (view) => {
    if (!tableAt(view.state, view.state.selection.main.head)) return true;
    const ask = services.confirmTableDelete ?? (async () => true);
    void ask().then((yes) => {
      const spec = yes ? deleteTable(view.state) : null;
      if (spec) view.dispatch(spec);
      view.focus();
    });
    return true;
  };
  handlers.table = (view) => {
    const pick = services.pickTableSize;
    if (!pick) return insertTable(view, 2, 2);
    void pick().then((size) => {
      if (size) insertTable(view, size.rows, size.columns);
      else view.focus();
    });
    return true;
  };
  return handlers;
}

/** The table commands and the table inserter of an editor. */
export function tableCommands(services: TableServices = {}): Extension {
  const confirm = services.confirmTableDelete;
  return [editorActionHandlers.of(tableHandlers(services)), tableInserter.of(insertTable), confirm ? tableDeleteConfirm.of(confirm) : []];
}
