/**
 * Ranges replaced in the document's text, taken as one change: listed ranges each as they are,
 * so the rest of the document keeps its lines, syntax tree and preview; more than are listed as
 * the one stretch between the texts' common start and end, since every part of the editor that
 * maps positions through a change pays for each of its ranges (a hundred thousand cost seconds,
 * where one stretch across the document costs what taking a new text does).
 */
import { type ChangeSpec, EditorState, Text, type Transaction } from '@codemirror/state';

import { changedRange } from '../shell/frame/editedText';
import type { TextReplacement } from './findReplace/documentSearch';
import { isUniform, keptLineBreaks, lineBreaksField, lineBreaksOf } from './lineBreaks';
import { documentText, rememberDocumentText } from './textCache';

/** The user event of a replacement. */
export const REPLACE_EVENT = 'input.replace';

/**
 * `string` as the document's lines. A string without CR split at LF alone gives the lines the
 * state's own split (at CR LF, CR or LF) does, in a fraction of the time: a stretch of megabytes
 * is split on every Replace All.
 */
function linesOf(state: EditorState, string: string): Text {
  if (state.facet(EditorState.lineSeparator) || string.indexOf('\r') >= 0) return state.toText(string);
  return Text.of(string.split('\n'));
}

/**
 * The transaction that makes `replacement` in `state`, or null when `state` does not hold the
 * replaced text. The replacement is made on the document's text with every line break one LF
 * (see `editorTextOf`), where string offsets are document positions; the line breaks of the
 * file are kept by the document as for any edit. For a document whose lines all end in LF the
 * new string is remembered as its text, when no filter changed the change.
 */
export function replacementTransaction(state: EditorState, { before, text, ranges, insert }: TextReplacement): Transaction | null {
  if (documentText(state) !== before) return null;
  const changes: ChangeSpec[] = [];
  if (!ranges) {
    const { from, beforeTo, afterTo } = changedRange(before, text);
    changes.push({ from, to: beforeTo, insert: linesOf(state, text.slice(from, afterTo)) });
  } else {
    // One inserted text shared by every range.
    const inserted = linesOf(state, insert);
    for (let i = 0; i < ranges.length; i += 2) changes.push({ from: ranges[i], to: ranges[i + 1], insert: inserted });
  }
  const changeSet = state.changes(changes);
  const tr = state.update({ changes: changeSet, userEvent: REPLACE_EVENT, scrollIntoView: false });
  // A filter that changed the change leaves the string to be spliced as usual; so does a
  // document that writes its breaks otherwise, or an inserted CR, which the document reads as a break.
  const breaks = state.field(lineBreaksField);
  if (tr.changes === changeSet && isUniform(breaks) && breaks.usual === '\n' && !/\r/.test(insert)) rememberDocumentText(tr.newDoc, breaks, text);
  return tr;
}

/**
 * The text of a file after `replacement`, made on its editor text, for a document no editor
 * holds: the file's line breaks kept as an editor keeps them. Null when `content` does not
 * hold the replaced text.
 */
export function replacedFileText(content: string, replacement: TextReplacement): string | null {
  if (content === replacement.before && !/\r/.test(replacement.insert)) return replacement.text;
  const state = EditorState.create({ doc: content, extensions: keptLineBreaks(lineBreaksOf(content)) });
  const tr = replacementTransaction(state, replacement);
  return tr && documentText(tr.newDoc, tr.state.field(lineBreaksField));
}
