/**
 * The full text of a document snapshot, computed once per immutable `Text` object and line
 * break. The change callback and the live preview both need the whole string for the same
 * snapshot. After an edit the new string is spliced from the previous one where that is
 * known: building it from the document's lines costs time in proportion to the whole
 * document, on every keystroke.
 */
import type { ChangeSet, EditorState, Text } from '@codemirror/state';

import type { LineBreak } from './lineBreaks';

const caches: Record<LineBreak, WeakMap<Text, string>> = {
  '\n': new WeakMap(),
  '\r\n': new WeakMap(),
  '\r': new WeakMap(),
};

/** The string of a document snapshot (or of a state's document), lines joined by `lineBreak`. */
export function documentText(source: Text | EditorState, lineBreak: LineBreak = '\n'): string {
  const text = 'doc' in source ? source.doc : source;
  const cache = caches[lineBreak];
  let string = cache.get(text);
  if (string === undefined) {
    string = lineBreak === '\n' ? text.toString() : text.sliceString(0, text.length, lineBreak);
    cache.set(text, string);
  }
  return string;
}

/**
 * The string of `after`, the document `changes` made from `before`. Spliced from the string
 * of `before` when that one is cached (the usual case while typing), else built whole.
 */
export function documentTextAfter(before: Text, changes: ChangeSet, after: Text, lineBreak: LineBreak = '\n'): string {
  const cache = caches[lineBreak];
  const known = cache.get(after);
  if (known !== undefined) return known;
  const old = cache.get(before);
  if (old === undefined) return documentText(after, lineBreak);

  // A position in the document counts each line break as one character; in the string,
  // a two-character break counts two.
  const extra = lineBreak.length - 1;
  const offset = (pos: number) => (extra === 0 ? pos : pos + extra * (before.lineAt(pos).number - 1));
  let string = '';
  let copied = 0;
  changes.iterChanges((fromA, toA, _fromB, _toB, inserted) => {
    const from = offset(fromA);
    string += old.slice(copied, from) + inserted.sliceString(0, inserted.length, lineBreak);
    copied = offset(toA);
  });
  string += old.slice(copied);
  cache.set(after, string);
  return string;
}
