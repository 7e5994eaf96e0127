/**
 * The two display modes. In "preview" the mode compartment holds the live-preview
 * extensions; in "source" it holds nothing, leaving plain text with syntax colouring.
 */
import { Facet, StateEffect, type EditorState, type Extension } from '@codemirror/state';

/** The display mode of an editor. */
export type EditorMode = 'preview' | 'source';

/** The other mode. */
export function toggledMode(mode: EditorMode): EditorMode {
  return mode === 'preview' ? 'source' : 'preview';
}

/** True in states whose mode compartment holds the preview (for extensions that act only there). */
export const previewModeActive = Facet.define<boolean, boolean>({
  combine: (values) => values.some(Boolean),
});

/** Whether `state` is in preview mode. */
export function isPreviewMode(state: EditorState): boolean {
  return state.facet(previewModeActive);
}

/** Rebuilds the live preview (a changed file path, locale, theme, or an explicit refresh). */
export const refreshPreview = StateEffect.define<null>();

/** The content of the mode compartment. */
export function modeExtensions(mode: EditorMode, preview: Extension): Extension {
  return mode === 'preview' ? [previewModeActive.of(true), preview] : [];
}
