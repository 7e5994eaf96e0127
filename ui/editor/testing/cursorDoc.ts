/**
 * Documents with their selection written inline, for command tests: `|` is the cursor,
 * `«` the selection's anchor and `»` its head ("a«bc»" selects "bc" forwards, "a»bc«"
 * backwards). One selection range per document.
 */
import { EditorSelection, EditorState, type Extension } from '@codemirror/state';

/** Splits a marked document into its text and selection. */
export function parseCursorDoc(marked: string): { doc: string; selection: EditorSelection } {
  const cursor = marked.indexOf('|');
  if (cursor >= 0) {
    return { doc: marked.slice(0, cursor) + marked.slice(cursor + 1), selection: EditorSelection.single(cursor) };
  }
  const anchorMark = marked.indexOf('«');
  const headMark = marked.indexOf('»');
  if (anchorMark < 0 || headMark < 0) throw new Error(`no selection marked in ${JSON.stringify(marked)}`);
  const doc = marked.replace('«', '').replace('»', '');
  const anchor = anchorMark < headMark ? anchorMark : anchorMark - 1;
  const head = headMark < anchorMark ? headMark : headMark - 1;
  return { doc, selection: EditorSelection.single(anchor, head) };
}

/** A state of a marked document. */
export function stateOf(marked: string, extensions: Extension = []): EditorState {
  const { doc, selection } = parseCursorDoc(marked);
  return EditorState.create({ doc, selection, extensions });
}

/** The document of `state` with its main selection marked. */
export function markedDoc(state: EditorState): string {
  const doc = state.doc.toString();
  const { anchor, head } = state.selection.main;
  if (anchor === head) return doc.slice(0, head) + '|' + doc.slice(head);
  const marks = [
    [anchor, '«'],
    [head, '»'],
  ] as const;
  let result = doc;
  for (const [pos, mark] of [...marks].sort((a, b) => b[0] - a[0])) result = result.slice(0, pos) + mark + result.slice(pos);
  return result;
}
