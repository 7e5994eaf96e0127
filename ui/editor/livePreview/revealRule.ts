/**
 * Reveal ranges and the reveal rule. A decoration of the live preview is taken off the display
 * while the main cursor lies in its reveal range, so the user edits the real text. The range is
 * kept in the decoration's spec relative to the decoration's start: decorations are mapped
 * through edits, and a relative range stays right as long as the construct's text is untouched
 * (an edit inside the construct rebuilds it).
 */
import type { EditorState } from '@codemirror/state';
import { Decoration, type DecorationSet } from '@codemirror/view';

/** Where a decoration's reveal range lies: the construct's range, its own range, or nowhere. */
export type Reveal = { from: number; to: number } | 'own' | 'never';

/** The decoration options that carry a reveal range (offsets from the decoration's start). */
export interface RevealSpec {
  /** Start of the reveal range, relative to the decoration's start. */
  revealStart?: number;
  /** End of the reveal range, relative to the decoration's start. */
  revealEnd?: number;
  /** Never revealed (list, quote and task markers, preview blocks). */
  revealNever?: boolean;
}

/** The decoration options for a decoration at `from` with `reveal`. */
export function revealSpec(from: number, reveal: Reveal): RevealSpec {
  if (reveal === 'own') return {};
  if (reveal === 'never') return { revealNever: true };
  return { revealStart: reveal.from - from, revealEnd: reveal.to - from };
}

/** The absolute reveal range of a decoration from `from` to `to`, or null when it has none. */
export function revealRangeOf(spec: RevealSpec, from: number, to: number): { from: number; to: number } | null {
  if (spec.revealNever) return null;
  if (spec.revealStart === undefined || spec.revealEnd === undefined) return { from, to };
  return { from: from + spec.revealStart, to: from + spec.revealEnd };
}

/** A replacement that hides `from`…`to`. */
export function hideRange(from: number, to: number, reveal: Reveal) {
  return Decoration.replace(revealSpec(from, reveal)).range(from, to);
}

/** A mark of `className` over `from`…`to`. */
export function markRange(from: number, to: number, className: string, reveal: Reveal, attributes?: Record<string, string>) {
  return Decoration.mark({ class: className, attributes, ...revealSpec(from, reveal) }).range(from, to);
}

/**
 * The decorations to show: `statics` without those on the main cursor's line whose reveal
 * range holds the cursor (ends included). Decorations on other lines always stay.
 */
export function applyRevealRule(state: EditorState, statics: DecorationSet, suspended: boolean): DecorationSet {
  if (suspended) return statics;
  const cursor = state.selection.main.head;
  const line = state.doc.lineAt(cursor);
  return statics.update({
    filterFrom: line.from,
    filterTo: line.to,
    filter: (from, to, decoration) => {
      if (to < line.from || from > line.to) return true;
      const range = revealRangeOf(decoration.spec as RevealSpec, from, to);
      return !(range && range.from <= cursor && cursor <= range.to);
    },
  });
}
