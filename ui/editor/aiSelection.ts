/**
 * The text handed to the AI assistant and the way its result comes back. The range is
 * checked again before writing, so a result never overwrites text the user changed while
 * the assistant was working.
 */
import { isolateHistory } from '@codemirror/commands';
import type { EditorState, TransactionSpec } from '@codemirror/state';

import { documentText } from './textCache';

/** Text and range handed to the assistant. */
export interface AiSelection {
  /** The selected text. */
  text: string;
  /** Start offset in the document. */
  from: number;
  /** End offset in the document. */
  to: number;
  /** The whole document was taken because nothing was selected. */
  wholeDocument: boolean;
}

/** The start of the occurrence of `needle` in `haystack` nearest to `pos`, or -1 (first wins ties). */
export function nearestOccurrence(haystack: string, needle: string, pos: number): number {
  let best = -1;
  for (let at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + Math.max(1, needle.length))) {
    if (best < 0 || Math.abs(at - pos) < Math.abs(best - pos)) best = at;
  }
  return best;
}

/**
 * What the assistant should work on: the editor's selection; else the occurrence of
 * `pageText` (text selected in the page, e.g. inside a preview block) nearest the cursor,
 * or null when it does not occur; else, with no text at all, the whole document.
 */
export function captureAiSelection(state: EditorState, pageText: string | null | undefined): AiSelection | null {
  const main = state.selection.main;
  if (!main.empty) {
    return { text: state.sliceDoc(main.from, main.to), from: main.from, to: main.to, wholeDocument: false };
  }
  const doc = documentText(state);
  if (pageText) {
    const at = nearestOccurrence(doc, pageText, main.head);
    return at < 0 ? null : { text: pageText, from: at, to: at + pageText.length, wholeDocument: false };
  }
  return { text: doc, from: 0, to: doc.length, wholeDocument: true };
}

/**
 * The transaction that writes an assistant's `text` back for `selection`, or null when the
 * range no longer holds the selection's text. With `insertBelow` the text goes after the
 * range, separated by a blank line (one line break when the range ends a line); otherwise
 * it replaces the range. The cursor ends after the new text. The change is one undo step of
 * its own, never joined with typing before or after it.
 */
export function aiResultTransaction(
  state: EditorState,
  selection: AiSelection,
  text: string,
  insertBelow: boolean,
): TransactionSpec | null {
  const { from, to } = selection;
  if (!(from >= 0 && to >= from && to <= state.doc.length)) return null;
  if (state.sliceDoc(from, to) !== selection.text) return null;
  if (insertBelow) {
    const separator = to > 0 && state.sliceDoc(to - 1, to) !== '\n' ? '\n\n' : '\n';
    const insert = separator + text;
    return {
      changes: { from: to, insert },
      selection: { anchor: to + state.toText(insert).length },
      scrollIntoView: true,
      userEvent: 'input',
      annotations: isolateHistory.of('full'),
    };
  }
  return {
    changes: { from, to, insert: text },
    selection: { anchor: from + state.toText(text).length },
    scrollIntoView: true,
    userEvent: 'input',
    annotations: isolateHistory.of('full'),
  };
}
