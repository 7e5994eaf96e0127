/**
 * The full text of a document snapshot, computed once per immutable `Text` object and line
 * breaks. The change callback and the live preview both need the whole string for the same
 * snapshot. After an edit the new string is spliced from the previous one where that is
 * known: building it from the document's lines costs time in proportion to the whole
 * document, on every keystroke.
 */
import type { ChangeSet, EditorState, RangeSet, Text } from '@codemirror/state';

import { isUniform, uniformLineBreaks, type KeptBreak, type LineBreak, type LineBreaks } from './lineBreaks';

const uniformCaches: Record<LineBreak, WeakMap<Text, string>> = {
  '\n': new WeakMap(),
  '\r\n': new WeakMap(),
  '\r': new WeakMap(),
};

/** Strings of documents whose lines end in more than one way, with the breaks they were built for. */
const mixedCache = new WeakMap<Text, { others: RangeSet<KeptBreak>; usual: LineBreak; string: string }>();

function breaksOf(breaks: LineBreak | LineBreaks): LineBreaks {
  return typeof breaks === 'string' ? uniformLineBreaks(breaks) : breaks;
}

function cached(text: Text, breaks: LineBreaks): string | undefined {
  if (isUniform(breaks)) return uniformCaches[breaks.usual].get(text);
  const entry = mixedCache.get(text);
  return entry && entry.others === breaks.others && entry.usual === breaks.usual ? entry.string : undefined;
}

function remember(text: Text, breaks: LineBreaks, string: string): void {
  if (isUniform(breaks)) uniformCaches[breaks.usual].set(text, string);
  else mixedCache.set(text, { others: breaks.others, usual: breaks.usual, string });
}

/** The text of `text` from..to, each line break written as `breaks` say. */
function sliceLines(text: Text, from: number, to: number, { usual, others }: LineBreaks): string {
  if (others.size === 0) return text.sliceString(from, to, usual);
  let string = '';
  let pos = from;
  for (const cursor = others.iter(from); cursor.value && cursor.from < to; cursor.next()) {
    string += text.sliceString(pos, cursor.from, usual) + cursor.value.lineBreak;
    pos = cursor.from + 1;
  }
  return string + text.sliceString(pos, to, usual);
}

/** The break at `pos` of a document whose line breaks are `breaks`: its kept one or the usual one. */
function breakAt({ usual, others }: LineBreaks, pos: number): LineBreak {
  let kind = usual;
  others.between(pos, pos, (at, _end, value) => {
    if (at === pos) kind = value.lineBreak;
  });
  return kind;
}

/** The string of a document snapshot (or of a state's document), its lines joined by `breaks`. */
export function documentText(source: Text | EditorState, breaks: LineBreak | LineBreaks = '\n'): string {
  const text = 'doc' in source ? source.doc : source;
  const lineBreaks = breaksOf(breaks);
  let string = cached(text, lineBreaks);
  if (string === undefined) {
    string = sliceLines(text, 0, text.length, lineBreaks);
    remember(text, lineBreaks, string);
  }
  return string;
}

/**
 * Where each document position of `text` lies in its string. A document position counts
 * each line break as one character; in the string, a two-character break counts two. Asked
 * for positions in ascending order.
 */
function stringOffsets(text: Text, { usual, others }: LineBreaks): (pos: number) => number {
  const extra = usual.length - 1;
  const cursor = others.iter();
  let kept = 0;
  return (pos) => {
    for (; cursor.value && cursor.from < pos; cursor.next()) kept += cursor.value.lineBreak.length - usual.length;
    return (extra === 0 ? pos : pos + extra * (text.lineAt(pos).number - 1)) + kept;
  };
}

/**
 * The string of `after`, the document `changes` made from `before`, where `breaksAfter` are
 * `breaksBefore` carried through the changes. Spliced from the string of `before` when that
 * one is cached (the usual case while typing), else built whole.
 */
export function documentTextAfter(
  before: Text,
  changes: ChangeSet,
  after: Text,
  breaksBefore: LineBreak | LineBreaks = '\n',
  breaksAfter: LineBreak | LineBreaks = breaksBefore,
): string {
  const lineBreaksAfter = breaksOf(breaksAfter);
  const known = cached(after, lineBreaksAfter);
  if (known !== undefined) return known;
  const lineBreaksBefore = breaksOf(breaksBefore);
  const old = cached(before, lineBreaksBefore);
  if (old === undefined) return documentText(after, lineBreaksAfter);

  const offset = stringOffsets(before, lineBreaksBefore);
  const mixed = !isUniform(lineBreaksBefore) || !isUniform(lineBreaksAfter);
  let string = '';
  let copied = 0;
  changes.iterChanges((fromA, toA, fromB, toB) => {
    string += old.slice(copied, offset(fromA)) + sliceLines(after, fromB, toB, lineBreaksAfter);
    copied = offset(toA);
    // The break just after a change may have taken another kind (a line break typed before it).
    if (mixed && toB < after.length && after.lineAt(toB).to === toB) {
      const was = breakAt(lineBreaksBefore, toA);
      const is = breakAt(lineBreaksAfter, toB);
      if (was !== is) {
        string += is;
        copied += was.length;
      }
    }
  });
  string += old.slice(copied);
  remember(after, lineBreaksAfter, string);
  return string;
}

/**
 * Records `string` as the text of `text` with `breaks`, for a caller that already holds it
 * (Replace all builds the new string itself; splicing it again would cost a second pass).
 */
export function rememberDocumentText(text: Text, breaks: LineBreaks, string: string): void {
  remember(text, breaks, string);
}
