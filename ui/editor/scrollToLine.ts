/**
 * Jumping to a line: the cursor goes to its start, the line is centred and flashed. The
 * flash variant alternates so a repeated jump to the same line flashes again.
 */
import type { EditorState, TransactionSpec } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

import { setJumpHighlight, type JumpHighlightVariant } from './jumpHighlight';

/** How long a jump flash stays, in milliseconds. */
export const JUMP_HIGHLIGHT_MS = 1850;

/** The start offset of a 1-based line, the line clamped into the document. */
export function lineStartOffset(state: EditorState, line: number): number {
  const count = state.doc.lines;
  const number = Math.max(1, Math.min(count, Math.floor(Number.isFinite(line) ? line : 1)));
  return state.doc.line(number).from;
}

/** The other flash variant. */
export function nextJumpVariant(variant: JumpHighlightVariant): JumpHighlightVariant {
  return variant === 'a' ? 'b' : 'a';
}

/** The transaction that moves to, centres and flashes `line`. */
export function jumpToLine(state: EditorState, line: number, variant: JumpHighlightVariant): TransactionSpec {
  const pos = lineStartOffset(state, line);
  return {
    selection: { anchor: pos },
    effects: [EditorView.scrollIntoView(pos, { y: 'center' }), setJumpHighlight.of({ pos, variant })],
  };
}
