/**
 * Inline marks: wrapping the main selection in a pair of marks, or taking them away when
 * they are already there (inside the selection, or right around it).
 */
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';

/** The user event of every formatting change. */
export const FORMAT_EVENT = 'input.format';

/** The marks each inline command toggles. */
export const INLINE_MARKS = {
  bold: ['**', '**'],
  italic: ['*', '*'],
  strikethrough: ['~~', '~~'],
  inlineCode: ['`', '`'],
  highlight: ['==', '=='],
  underline: ['<u>', '</u>'],
  superscript: ['<sup>', '</sup>'],
  subscript: ['<sub>', '</sub>'],
} as const satisfies Record<string, readonly [string, string]>;

/** An inline command's id. */
export type InlineMarkId = keyof typeof INLINE_MARKS;

/**
 * The transaction that toggles `before` and `after` on the main selection. The test is on
 * the text alone, so italic over a selected bold text takes one asterisk from each side.
 */
export function toggleMarks(state: EditorState, before: string, after: string): TransactionSpec {
  const { from, to } = state.selection.main;
  const selected = state.sliceDoc(from, to);
  const spec = (changes: TransactionSpec['changes'], anchor: number, head: number): TransactionSpec => ({
    changes,
    selection: EditorSelection.single(anchor, head),
    scrollIntoView: true,
    userEvent: FORMAT_EVENT,
  });

  if (selected.length >= before.length + after.length && selected.startsWith(before) && selected.endsWith(after)) {
    const inner = selected.slice(before.length, selected.length - after.length);
    return spec({ from, to, insert: inner }, from, from + inner.length);
  }
  const around =
    from >= before.length &&
    to + after.length <= state.doc.length &&
    state.sliceDoc(from - before.length, from) === before &&
    state.sliceDoc(to, to + after.length) === after;
  if (around) {
    const start = from - before.length;
    return spec(
      [
        { from: start, to: from },
        { from: to, to: to + after.length },
      ],
      start,
      start + selected.length,
    );
  }
  const start = from + before.length;
  return spec({ from, to, insert: before + selected + after }, start, start + selected.length);
}
