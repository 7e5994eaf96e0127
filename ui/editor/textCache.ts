/**
 * The full text of a document snapshot, computed once per immutable `Text` object. The
 * change callback and the live preview both need the whole string for the same snapshot;
 * converting a large document twice per keystroke would double the cost of typing.
 */
import type { EditorState, Text } from '@codemirror/state';

const cache = new WeakMap<Text, string>();

/** The string of a document snapshot (or of a state's document). */
export function documentText(source: Text | EditorState): string {
  const text = 'doc' in source ? source.doc : source;
  let string = cache.get(text);
  if (string === undefined) {
    string = text.toString();
    cache.set(text, string);
  }
  return string;
}
