/** The active editor's cursor line and visible line range, as it last reported them (1-based). */
import { observable } from '../workspace/observable';

export interface EditorPosition {
  cursorLine: number;
  first: number;
  last: number;
}

export const editorPosition = observable<EditorPosition>({ cursorLine: 1, first: 1, last: 1 });

export function reportCursorLine(line: number): void {
  editorPosition.update((p) => (p.cursorLine === line ? p : { ...p, cursorLine: line }));
}

export function reportViewportRange(first: number, last: number): void {
  editorPosition.update((p) => (p.first === first && p.last === last ? p : { ...p, first, last }));
}
