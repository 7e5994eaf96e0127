/**
 * Typing a Markdown marker over a selection wraps it: the character goes before and after
 * each selected range, which stays selected (shifted by one), instead of replacing it.
 */
import { EditorSelection, type EditorState, type Extension, type TransactionSpec } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** The characters that wrap a selection. */
export const WRAPPING_CHARACTERS = ['*', '_', '`', '~', '=', '"', "'"] as const;

/**
 * The transaction that wraps the selection in `text`, or null when `text` is not a
 * wrapping character or nothing is selected (then typing is left to the editor).
 */
export function wrapSelection(state: EditorState, text: string): TransactionSpec | null {
  if (!(WRAPPING_CHARACTERS as readonly string[]).includes(text)) return null;
  if (state.selection.ranges.every((range) => range.empty)) return null;
  const spec = state.changeByRange((range) => {
    if (range.empty) {
      return { changes: { from: range.from, insert: text }, range: EditorSelection.cursor(range.from + 1) };
    }
    return {
      changes: [
        { from: range.from, insert: text },
        { from: range.to, insert: text },
      ],
      range: EditorSelection.range(range.anchor + 1, range.head + 1),
    };
  });
  return { ...spec, scrollIntoView: true, userEvent: 'input.type' };
}

/** The input handler that applies `wrapSelection`. */
export function wrapSelectionInput(): Extension {
  return EditorView.inputHandler.of((view, _from, _to, text) => {
    const spec = wrapSelection(view.state, text);
    if (!spec) return false;
    view.dispatch(spec);
    return true;
  });
}
