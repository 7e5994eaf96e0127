/**
 * The find dialog's preview of one match: the range it shows and the decorations that
 * mark it (a tinted line and, for a non-empty match, a highlighted range). Both are
 * cleared by any document change, since a stale range would point at other text.
 */
import { StateEffect, StateField, type EditorState, type Extension } from '@codemirror/state';
import { Decoration, EditorView, type DecorationSet } from '@codemirror/view';

/** A range of the document. */
export interface DocumentRange {
  /** Start offset. */
  from: number;
  /** End offset, not before `from`. */
  to: number;
}

/** Shows a match (or, with null, clears the preview). */
export const setSearchPreview = StateEffect.define<DocumentRange | null>({
  map: (range, changes) =>
    range && { from: changes.mapPos(range.from, 1), to: Math.max(changes.mapPos(range.from, 1), changes.mapPos(range.to, -1)) },
});

function lastEffect(effects: readonly StateEffect<unknown>[]): { value: DocumentRange | null } | undefined {
  let found: { value: DocumentRange | null } | undefined;
  for (const effect of effects) if (effect.is(setSearchPreview)) found = { value: effect.value };
  return found;
}

/** The match the find dialog currently shows, or null. */
export const searchPreviewRange = StateField.define<DocumentRange | null>({
  create: () => null,
  update(range, tr) {
    const set = lastEffect(tr.effects);
    if (set) return set.value;
    return tr.docChanged ? null : range;
  },
});

const matchLine = Decoration.line({ class: 'cm-document-search-line' });
const matchMark = Decoration.mark({ class: 'cm-document-search-match' });

/** The decorations that show `range` in `state` (the range must lie in the document). */
export function searchPreviewDecorations(state: EditorState, range: DocumentRange | null): DecorationSet {
  if (!range) return Decoration.none;
  const line = state.doc.lineAt(range.from);
  const ranges = [matchLine.range(line.from)];
  if (range.to > range.from) ranges.push(matchMark.range(range.from, range.to));
  return Decoration.set(ranges, true);
}

/** The decorations of the previewed match, provided to the view. */
export const searchPreviewDecorationField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(decorations, tr) {
    const set = lastEffect(tr.effects);
    if (set) return searchPreviewDecorations(tr.state, set.value);
    return tr.docChanged ? Decoration.none : decorations;
  },
  provide: (field) => EditorView.decorations.from(field),
});

/** Clamps both ends of a range into the document. */
export function clampRange(state: EditorState, range: DocumentRange): DocumentRange {
  const clamp = (pos: number) => Math.max(0, Math.min(state.doc.length, Math.floor(pos) || 0));
  const from = clamp(range.from);
  return { from, to: Math.max(from, clamp(range.to)) };
}

/** Both search-preview fields. */
export function searchPreview(): Extension {
  return [searchPreviewRange, searchPreviewDecorationField];
}
