/**
 * Ranges replaced in the document's text, taken as one change: listed ranges each as they are,
 * so the rest of the document keeps its lines, syntax tree and preview; more than are listed as
 * the one stretch between the texts' common start and end, since every part of the editor that
 * maps positions through a change pays for each of its ranges (a hundred thousand cost seconds,
 * where one stretch across the document costs what taking a new text does).
 */
import type { ChangeSpec, EditorState, Transaction } from '@codemirror/state';

import { changedRange } from '../shell/frame/editedText';
import type { TextReplacement } from './findReplace/documentSearch';
import { isUniform, lineBreaksField } from './lineBreaks';
import { documentText, rememberDocumentText } from './textCache';

/** The user event of a replacement. */
export const REPLACE_EVENT = 'input.replace';

/**
 * The transaction that makes `replacement` in `state`, or null when `state` does not hold the
 * replaced text. Only a document whose lines all end in LF: there the string's offsets are the
 * document's positions. The new string is remembered for the new document, when no filter
 * changed the change.
 */
export function replacementTransaction(state: EditorState, { before, text, ranges, insert }: TextReplacement): Transaction | null {
  const breaks = state.field(lineBreaksField);
  if (!isUniform(breaks) || breaks.usual !== '\n' || /\r/.test(insert)) return null;
  if (documentText(state, breaks) !== before) return null;
  const changes: ChangeSpec[] = [];
  if (!ranges) {
    const { from, beforeTo, afterTo } = changedRange(before, text);
    changes.push({ from, to: beforeTo, insert: text.slice(from, afterTo) });
  } else {
    // One inserted text shared by every range.
    const inserted = state.toText(insert);
    for (let i = 0; i < ranges.length; i += 2) changes.push({ from: ranges[i], to: ranges[i + 1], insert: inserted });
  }
  const changeSet = state.changes(changes);
  const tr = state.update({ changes: changeSet, userEvent: REPLACE_EVENT, scrollIntoView: false });
  // A filter that changed the change leaves the string to be spliced as usual.
  if (tr.changes === changeSet) rememberDocumentText(tr.newDoc, breaks, text);
  return tr;
}

