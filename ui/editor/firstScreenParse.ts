/**
 * A new editor's first screen drawn from a whole syntax tree. A new state parses for a few
 * milliseconds only and leaves the rest to background work; on a busy machine the top of the
 * document was then painted without its emphasis, code and links, and repainted once the
 * background parse caught up. The tree of the viewport is taken before the first paint instead.
 */
import { forceParsing } from '@codemirror/language';
import type { EditorView } from '@codemirror/view';

import { INITIAL_WINDOW } from './livePreview/livePreviewField';

/** How long the first screen's parse may take (ms); its text is bounded, so is the work. */
const FIRST_SCREEN_PARSE_MS = 5000;

/** Parses the viewport of `view` (at most the preview's first window) and hands the tree to its state. */
export function parseFirstScreen(view: EditorView): void {
  forceParsing(view, Math.min(view.viewport.to, INITIAL_WINDOW), FIRST_SCREEN_PARSE_MS);
}
