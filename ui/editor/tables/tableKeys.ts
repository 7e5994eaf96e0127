/**
 * Tab and Shift-Tab in table text: from cell to cell along the row, then to the next or
 * previous row over the delimiter row. A Tab that finds no cell falls through to indentation.
 */
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';
import type { KeyBinding } from '@codemirror/view';

import { tableAt } from './tableCommands';

// A row of empty cells is made of the same characters; a delimiter line has a dash.
const DELIMITER_LINE = /^(?=.*-)\s*\|?[\s:-]+\|[\s|:-]+\|?\s*$/;

/** Offsets of the unescaped pipes of a line. */
function pipesOf(text: string): number[] {
  const pipes: number[] = [];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '\\') i++;
    else if (text[i] === '|') pipes.push(i);
  }
  return pipes;
}

/** The cell starts of a line (just after each pipe but the last, or after none for a line without a leading pipe). */
function cellStarts(text: string): number[] {
  const pipes = pipesOf(text);
  const leading = /^\s*\|/.test(text);
  const starts = leading ? pipes.map((p) => p + 1) : [0, ...pipes.map((p) => p + 1)];
  // After a closing pipe there is no cell.
  return text.trimEnd().endsWith('|') ? starts.slice(0, -1) : starts;
}

/** The transaction that moves to the next (or previous) cell of the table text, or null. */
export function moveToCell(state: EditorState, forward: boolean): TransactionSpec | null {
  const head = state.selection.main.head;
  if (!tableAt(state, head)) return null;
  const line = state.doc.lineAt(head);
  if (DELIMITER_LINE.test(line.text)) return null;
  const at = head - line.from;
  const starts = cellStarts(line.text);
  const ends = [...starts.slice(1).map((s) => s - 1), line.length];
  let current = starts.findIndex((start, i) => start <= at && at <= ends[i]);
  if (current < 0) current = forward ? starts.findIndex((start) => start > at) : starts.length - 1;
  const go = (pos: number): TransactionSpec => ({ selection: EditorSelection.cursor(pos), scrollIntoView: true });

  const target = current + (forward ? 1 : -1);
  if (current >= 0 && target >= 0 && target < starts.length) return go(line.from + starts[target]);
  const step = forward ? 1 : -1;
  let n = line.number + step;
  if (n < 1 || n > state.doc.lines) return null;
  if (DELIMITER_LINE.test(state.doc.line(n).text)) {
    n += step;
    if (n < 1 || n > state.doc.lines) return null;
  }
  const next = state.doc.line(n);
  const pipes = pipesOf(next.text);
  if (pipes.length < 2) return null;
  return go(next.from + (forward ? pipes[0] + 1 : pipes[pipes.length - 2] + 1));
}

/** The Tab and Shift-Tab bindings of table text. */
export function tableKeyBindings(): KeyBinding[] {
  const move = (forward: boolean) => (view: Parameters<NonNullable<KeyBinding['run']>>[0]) => {
    const spec = moveToCell(view.state, forward);
    if (!spec) return false;
    view.dispatch(spec);
    return true;
  };
  return [{ key: 'Tab', run: move(true), shift: move(false) }];
}
