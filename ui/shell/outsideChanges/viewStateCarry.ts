/**
 * Carrying the editor position over a reload from disk: positions before the changed span
 * stay, positions after it move with the text, positions inside it go no further than the
 * end of the new text of the span.
 */
import type { EditorViewState } from '../../editor/viewState';

/** Every CRLF and lone CR as LF, so a change of line endings alone is no change of text. */
function withLf(text: string): string {
  return text.replace(/\r\n?/g, '\n');
}

/** Where old and new text differ: the span [p, c) of the old text became [p, u) of the new. */
export interface ChangedSpan {
  /** Length of the common prefix. */
  start: number;
  /** End of the changed span in the old text. */
  oldEnd: number;
  /** End of the changed span in the new text. */
  newEnd: number;
}

/** The changed span between `before` and `after` (the common suffix never overlaps the prefix). */
export function changedSpan(before: string, after: string): ChangedSpan {
  const limit = Math.min(before.length, after.length);
  let start = 0;
  while (start < limit && before.charCodeAt(start) === after.charCodeAt(start)) start++;
  let suffix = 0;
  while (
    suffix < limit - start &&
    before.charCodeAt(before.length - 1 - suffix) === after.charCodeAt(after.length - 1 - suffix)
  ) {
    suffix++;
  }
  return { start, oldEnd: before.length - suffix, newEnd: after.length - suffix };
}

/** One offset of the old text mapped into the new text. */
export function mapOffset(offset: number, oldLength: number, span: ChangedSpan): number {
  const position = Math.min(offset, oldLength);
  if (position < span.start) return position;
  if (position >= span.oldEnd) return position + (span.newEnd - span.oldEnd);
  return Math.min(position, span.newEnd);
}

/**
 * `viewState` of `oldText` mapped onto `newText` (both compared with LF line endings);
 * the scroll pixels stay as they were.
 */
export function carryViewState(viewState: EditorViewState, oldText: string, newText: string): EditorViewState {
  const before = withLf(oldText);
  const span = changedSpan(before, withLf(newText));
  const map = (offset: number) => mapOffset(offset, before.length, span);
  return {
    anchor: map(viewState.anchor),
    head: map(viewState.head),
    scrollAnchor: map(viewState.scrollAnchor),
    scrollOffset: viewState.scrollOffset,
    scrollLeft: viewState.scrollLeft,
  };
}
