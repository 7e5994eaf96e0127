/**
 * Entering a table block from the text around it in the live preview: the arrows that enter
 * blocks go to its first or last cell, Backspace at the start of a line below it goes to its
 * last cell (taking an empty line between with it), Delete at the end of a line above it goes
 * to its first cell.
 */
import { EditorSelection, type EditorState } from '@codemirror/state';
import type { EditorView, KeyBinding } from '@codemirror/view';

import { exitPosition } from '../livePreview/blockExit';
import { blockElementAt } from '../livePreview/sourceBlock';
import { widgetRange } from '../livePreview/widgetPosition';
import { cellsOf, focusCell, positionOf } from './tableBlock';

/** Whether a preview block element is a table block. */
export function isTableBlock(element: HTMLElement): boolean {
  return element.classList.contains('md-table-widget');
}

/** Focuses the first cell of a table block (caret at its start) or its last (caret at its end). */
export function enterTableCell(block: HTMLElement, which: 'first' | 'last'): boolean {
  const cells = cellsOf(block);
  const cell = which === 'first' ? cells[0] : cells[cells.length - 1];
  if (!cell) return false;
  focusCell(block, positionOf(cell), which === 'last');
  return block.contains(block.ownerDocument.activeElement);
}

/** The nearest line above (step -1) or below (step 1) line `number` that is not blank, or null. */
function nearestTextLine(state: EditorState, number: number, step: 1 | -1): { from: number; to: number } | null {
  for (let n = number + step; n >= 1 && n <= state.doc.lines; n += step) {
    const line = state.doc.line(n);
    if (line.text.trim() !== '') return line;
  }
  return null;
}

/** The table block whose range starts at `pos` (edge "start") or ends there. */
function tableBlockAt(view: EditorView, pos: number, edge: 'start' | 'end'): HTMLElement | null {
  const element = blockElementAt(view, pos, edge);
  return element && isTableBlock(element) ? element : null;
}

/** Puts the cursor after the table and, a frame later, its first or last cell takes the keys. */
function enterAfterFrame(view: EditorView, block: HTMLElement, which: 'first' | 'last'): void {
  const range = widgetRange(view, block);
  if (!range) return;
  view.dispatch({ selection: EditorSelection.cursor(exitPosition(view.state.doc, range, 'after')) });
  const start = range.from;
  requestAnimationFrame(() => {
    const now = tableBlockAt(view, start, 'start');
    if (now) enterTableCell(now, which);
  });
}

function backspace(view: EditorView): boolean {
  const state = view.state;
  const { main } = state.selection;
  if (!main.empty || state.readOnly) return false;
  const line = state.doc.lineAt(main.head);
  if (main.head !== line.from) return false;
  const above = nearestTextLine(state, line.number, -1);
  const block = above && tableBlockAt(view, above.to, 'end');
  if (!block) return false;
  if (line.text === '' && line.number < state.doc.lines) {
    const start = widgetRange(view, block)?.from ?? -1;
    view.dispatch({ changes: { from: line.from, to: line.to + 1 }, userEvent: 'delete.backward' });
    requestAnimationFrame(() => {
      const now = tableBlockAt(view, start, 'start');
      if (now) enterAfterFrame(view, now, 'last');
    });
  } else enterAfterFrame(view, block, 'last');
  return true;
}

function deleteForward(view: EditorView): boolean {
  const state = view.state;
  const { main } = state.selection;
  if (!main.empty || state.readOnly) return false;
  const line = state.doc.lineAt(main.head);
  if (main.head !== line.to) return false;
  const below = nearestTextLine(state, line.number, 1);
  const block = below && tableBlockAt(view, below.from, 'start');
  if (!block) return false;
  enterAfterFrame(view, block, 'first');
  return true;
}

/** Backspace and Delete next to a table block (preview mode: without blocks they find none). */
export function tableEntryBindings(): KeyBinding[] {
  return [
    { key: 'Backspace', run: backspace },
    { key: 'Delete', run: deleteForward },
  ];
}
