/**
 * The flash on a line the user jumped to. Two variants with identical animations alternate,
 * so that jumping to the same line again restarts the flash instead of keeping the
 * finished one. Any document change removes it.
 */
import { StateEffect, StateField, type EditorState } from '@codemirror/state';
import { Decoration, EditorView, type DecorationSet } from '@codemirror/view';

/** Which of the two identical flash animations to use. */
export type JumpHighlightVariant = 'a' | 'b';

/** Where to flash: a position on the line and the variant. */
export interface JumpHighlight {
  /** Any offset on the line to flash. */
  pos: number;
  /** Animation variant. */
  variant: JumpHighlightVariant;
}

/** Flashes a line, or with null removes the flash. */
export const setJumpHighlight = StateEffect.define<JumpHighlight | null>({
  map: (value, changes) => value && { ...value, pos: changes.mapPos(value.pos) },
});

const lineDecorations: Record<JumpHighlightVariant, Decoration> = {
  a: Decoration.line({ class: 'cm-jump-highlight cm-jump-highlight--a' }),
  b: Decoration.line({ class: 'cm-jump-highlight cm-jump-highlight--b' }),
};

/** The decoration that flashes the line of `highlight`. */
export function jumpHighlightDecorations(state: EditorState, highlight: JumpHighlight | null): DecorationSet {
  if (!highlight) return Decoration.none;
  const pos = Math.max(0, Math.min(state.doc.length, highlight.pos));
  return Decoration.set([lineDecorations[highlight.variant].range(state.doc.lineAt(pos).from)]);
}

/** The jump-highlight field, provided to the view's decorations. */
export const jumpHighlightField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(decorations, tr) {
    let result = tr.docChanged ? Decoration.none : decorations;
    for (const effect of tr.effects) {
      if (effect.is(setJumpHighlight)) result = jumpHighlightDecorations(tr.state, effect.value);
    }
    return result;
  },
  provide: (field) => EditorView.decorations.from(field),
});
