/**
 * Task boxes: a press on the drawn box of a task line ticks or clears it. Read-only documents
 * accept this one change too (its user event passes the read-only filter).
 */
import type { EditorState, TransactionSpec } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

import { TOGGLE_TASK_EVENT } from '../readOnly';
import { TASK_PATTERN } from './textScans';

/** The offset of the "[" of the task box on the line at `pos`, or null when the line has none. */
export function taskBoxAt(state: EditorState, pos: number): number | null {
  const line = state.doc.lineAt(pos);
  const match = TASK_PATTERN.exec(line.text);
  return match ? line.from + match[1].length : null;
}

/** The change that ticks or clears the box whose "[" is at `box`. */
export function toggleTask(state: EditorState, box: number): TransactionSpec {
  const mark = state.doc.sliceString(box + 1, box + 2);
  return { changes: { from: box + 1, to: box + 2, insert: mark === ' ' ? 'x' : ' ' }, userEvent: TOGGLE_TASK_EVENT };
}

function lengthInPx(value: string, fontSize: number): number | null {
  const number = parseFloat(value);
  if (!Number.isFinite(number)) return null;
  if (value.trim().endsWith('em')) return number * fontSize;
  return number;
}

/** The x of the drawn box's left edge on a task line element. */
function boxEdge(line: HTMLElement): number {
  const style = getComputedStyle(line);
  const fontSize = parseFloat(style.fontSize) || 16;
  const nested = line.style.getPropertyValue('--md-list-marker-left') !== '';
  const raw = style.getPropertyValue(nested ? '--md-list-marker-width' : '--editor-list-marker-offset');
  const width = lengthInPx(raw, fontSize) ?? 22;
  return line.getBoundingClientRect().left + (parseFloat(style.paddingLeft) || 0) - width;
}

/** Handles a mouse press; returns whether it ticked a box. */
export function pressTaskBox(view: EditorView, event: MouseEvent): boolean {
  if (event.button !== 0) return false;
  const target = event.target instanceof Element ? event.target.closest('.cm-line') : null;
  if (!(target instanceof HTMLElement) || !target.classList.contains('md-task-item')) return false;
  let lineStart: number;
  try {
    lineStart = view.posAtDOM(target, 0);
  } catch {
    return false;
  }
  const box = taskBoxAt(view.state, lineStart);
  if (box === null) return false;
  const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
  const edge = boxEdge(target);
  const onBox = (pos !== null && pos >= box && pos <= box + 3) || (event.clientX >= edge - 6 && event.clientX <= edge + 20);
  if (!onBox) return false;
  view.dispatch(toggleTask(view.state, box));
  event.preventDefault();
  return true;
}
