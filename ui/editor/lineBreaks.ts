/**
 * The editor keeps lines, not line-break characters: CR LF and CR read as LF. A document is
 * handed back with the line breaks its file uses, so that saving rewrites no line the user
 * did not touch. Most files use one kind of break throughout; then nothing is remembered
 * besides that kind. A file that mixes kinds keeps a marker at each break that differs from
 * its most common kind; the markers follow the edits, a deleted break loses its marker and a
 * new break (which has none) takes the most common kind.
 */
import { invertedEffects } from '@codemirror/commands';
import {
  MapMode,
  RangeSet,
  RangeSetBuilder,
  RangeValue,
  StateEffect,
  StateField,
  type Extension,
  type Range,
  type Transaction,
} from '@codemirror/state';

export type LineBreak = '\n' | '\r\n' | '\r';

/** A line break that differs from the document's usual one; sits at the position of the break. */
export class KeptBreak extends RangeValue {
  constructor(readonly lineBreak: LineBreak) {
    super();
  }

  eq(other: RangeValue): boolean {
    return other instanceof KeptBreak && other.lineBreak === this.lineBreak;
  }
}
// A marker belongs to the break character after its position: text typed at the end of the
// line goes before it, and deleting that character deletes the marker.
KeptBreak.prototype.startSide = KeptBreak.prototype.endSide = 1;
KeptBreak.prototype.mapMode = MapMode.TrackAfter;
KeptBreak.prototype.point = true;

const KEPT: Record<LineBreak, KeptBreak> = {
  '\n': new KeptBreak('\n'),
  '\r\n': new KeptBreak('\r\n'),
  '\r': new KeptBreak('\r'),
};

/** How the lines of a document end. */
export interface LineBreaks {
  /** The most common break; the break of every line without a marker. */
  readonly usual: LineBreak;
  /** The breaks that differ from `usual`, by position. Empty unless the file mixes kinds. */
  readonly others: RangeSet<KeptBreak>;
}

const UNIFORM: Record<LineBreak, LineBreaks> = {
  '\n': { usual: '\n', others: RangeSet.empty },
  '\r\n': { usual: '\r\n', others: RangeSet.empty },
  '\r': { usual: '\r', others: RangeSet.empty },
};

/** The line breaks of a document whose lines all end in `lineBreak`. */
export function uniformLineBreaks(lineBreak: LineBreak): LineBreaks {
  return UNIFORM[lineBreak];
}

/** Whether every line ends the same way (nothing is remembered per line). */
export function isUniform(breaks: LineBreaks): boolean {
  return breaks.others.size === 0;
}

/** Whether two sets of line breaks write every line the same way. */
export function sameLineBreaks(a: LineBreaks, b: LineBreaks): boolean {
  return a.usual === b.usual && RangeSet.eq([a.others], [b.others]);
}

function occurrences(text: string, search: string): number {
  let count = 0;
  for (let at = text.indexOf(search); at >= 0; at = text.indexOf(search, at + search.length)) count++;
  return count;
}

/** The break at string index `at` (a CR or an LF). */
function breakAt(text: string, at: number): LineBreak {
  if (text.charCodeAt(at) === 10) return '\n';
  return text.charCodeAt(at + 1) === 10 ? '\r\n' : '\r';
}

/** The kind of break the most lines use; a tie goes to the kind that comes first in the text. */
function mostCommon(text: string, counts: Record<LineBreak, number>): LineBreak {
  const first = breakAt(text, text.search(/[\r\n]/));
  let best = first;
  for (const kind of ['\n', '\r\n', '\r'] as const) if (counts[kind] > counts[best]) best = kind;
  return best;
}

/**
 * The line breaks of a text, as the document made from it keeps them. A text with one kind
 * of break (or none) costs a scan for CR and LF characters and remembers no position.
 */
export function lineBreaksOf(text: string): LineBreaks {
  const cr = text.indexOf('\r');
  if (cr < 0) return UNIFORM['\n'];
  if (text.indexOf('\n') < 0) return UNIFORM['\r'];
  const crlf = occurrences(text, '\r\n');
  const counts = { '\r\n': crlf, '\r': occurrences(text, '\r') - crlf, '\n': occurrences(text, '\n') - crlf };
  if (counts['\r'] === 0 && counts['\n'] === 0) return UNIFORM['\r\n'];

  const usual = mostCommon(text, counts);
  const builder = new RangeSetBuilder<KeptBreak>();
  // A document position counts a CR LF as one character.
  let folded = 0;
  const pattern = /\r\n?|\n/g;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    const kind = match[0] as LineBreak;
    if (kind !== usual) builder.add(match.index - folded, match.index - folded, KEPT[kind]);
    if (kind === '\r\n') folded++;
  }
  return { usual, others: builder.finish() };
}

/** Replaces the remembered line breaks (the text changed as a whole, or came anew). */
export const setLineBreaks = StateEffect.define<LineBreaks>({
  map: (breaks, mapping) => (isUniform(breaks) ? breaks : { usual: breaks.usual, others: breaks.others.map(mapping) }),
});

/** Puts back the markers of a stretch of the document as they were (undoing an edit there). */
interface RestoredBreaks {
  from: number;
  to: number;
  markers: RangeSet<KeptBreak>;
}

const restoreBreaks = StateEffect.define<readonly RestoredBreaks[]>({
  map: (stretches, mapping) =>
    stretches.map(({ from, to, markers }) => ({
      from: mapping.mapPos(from, -1),
      to: mapping.mapPos(to, 1),
      markers: markers.map(mapping),
    })),
});

/** Whether a transaction sets or restores line breaks, besides moving them with its changes. */
export function changesLineBreaks(tr: Transaction): boolean {
  return tr.effects.some((effect) => effect.is(setLineBreaks) || effect.is(restoreBreaks));
}

/** The markers of `others` in from..to (both ends included). */
function markersIn(others: RangeSet<KeptBreak>, from: number, to: number): Range<KeptBreak>[] {
  const found: Range<KeptBreak>[] = [];
  others.between(from, to, (at, _end, value) => void found.push(value.range(at)));
  return found;
}

/**
 * The markers after the changes of `tr`. A line break typed at the end of a line (before its
 * kept break) would push the kept break onto the new line; instead the kept break stays with
 * its line and the break after the typed text takes the usual kind.
 */
function mapMarkers(others: RangeSet<KeptBreak>, tr: Transaction): RangeSet<KeptBreak> {
  let mapped = others.map(tr.changes);
  tr.changes.iterChanges((_fromA, toA, fromB, toB, inserted) => {
    if (inserted.lines < 2 || inserted.line(1).length > 0) return;
    const kept = markersIn(others, toA, toA).find((marker) => marker.from === toA);
    if (!kept) return;
    mapped = mapped.update({
      filterFrom: toB,
      filterTo: toB,
      filter: (at) => at !== toB,
      add: [kept.value.range(fromB)],
    });
  });
  return mapped;
}

function updateLineBreaks(breaks: LineBreaks, tr: Transaction): LineBreaks {
  let next = breaks;
  if (tr.docChanged && !isUniform(breaks)) next = { usual: breaks.usual, others: mapMarkers(breaks.others, tr) };
  for (const effect of tr.effects) {
    if (effect.is(setLineBreaks)) {
      next = effect.value;
    } else if (effect.is(restoreBreaks)) {
      let others = next.others;
      for (const { from, to, markers } of effect.value) {
        others = others.update({ filterFrom: from, filterTo: to, filter: () => false, add: markersIn(markers, from, to) });
      }
      next = { usual: next.usual, others };
    }
  }
  return next;
}

/** The line breaks of the editor's document. */
export const lineBreaksField = StateField.define<LineBreaks>({
  create: () => UNIFORM['\n'],
  update: updateLineBreaks,
});

/**
 * What undoing `tr` must put back: the breaks set before it, or the markers of every stretch
 * it changed (an undone edit brings its kept breaks back, and the document its exact text).
 */
function invertLineBreaks(tr: Transaction): readonly StateEffect<unknown>[] {
  const before = tr.startState.field(lineBreaksField, false);
  if (!before) return [];
  if (tr.effects.some((effect) => effect.is(setLineBreaks))) return [setLineBreaks.of(before)];
  if (!tr.docChanged || isUniform(before)) return [];
  const stretches: RestoredBreaks[] = [];
  tr.changes.iterChangedRanges((fromA, toA) => {
    const markers = markersIn(before.others, fromA, toA);
    if (markers.length) stretches.push({ from: fromA, to: toA, markers: RangeSet.of(markers) });
  });
  return stretches.length ? [restoreBreaks.of(stretches)] : [];
}

/** Keeps the line breaks of the text an editor starts with (see `documentText` for the text). */
export function keptLineBreaks(initial: LineBreaks): Extension {
  return [lineBreaksField.init(() => initial), invertedEffects.of(invertLineBreaks)];
}
