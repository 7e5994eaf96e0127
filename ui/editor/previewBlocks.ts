/**
 * Locating preview blocks in the content. A block element records the length of its text
 * range when built; its current range starts at the view's position of the element, so it
 * stays right while edits elsewhere shift it.
 */
import type { EditorView, ViewUpdate } from '@codemirror/view';

import type { DocumentRange } from './searchPreview';
import { searchPreviewRange } from './searchPreview';

/** Class of preview blocks that overlap the previewed search match. */
export const SEARCH_COMPONENT_CLASS = 'cm-document-search-component';

/** The preview block elements of the content (direct children carrying a recorded range). */
export function previewBlockElements(view: EditorView): HTMLElement[] {
  return Array.from(view.contentDOM.children).filter(
    (child): child is HTMLElement => child instanceof HTMLElement && child.hasAttribute('data-block-len'),
  );
}

/** The current range of a preview block element, or null when it cannot be told. */
export function previewBlockRange(view: EditorView, element: HTMLElement): DocumentRange | null {
  if (!element.isConnected || !view.contentDOM.contains(element)) return null;
  const length = Number(element.getAttribute('data-block-len'));
  if (!Number.isFinite(length) || length < 0) return null;
  let start: number;
  try {
    start = view.posAtDOM(element);
  } catch {
    return null;
  }
  const size = view.state.doc.length;
  const from = Math.max(0, Math.min(size, start));
  return { from, to: Math.min(size, from + length) };
}

/**
 * Whether two ranges overlap: they share a character, or one of them is empty and lies
 * within the other, ends included.
 */
export function rangesOverlap(a: DocumentRange, b: DocumentRange): boolean {
  if (a.from === a.to || b.from === b.to) return a.from <= b.to && b.from <= a.to;
  return a.from < b.to && b.from < a.to;
}

/** Gives exactly the blocks that overlap the search preview the search-component class. */
export function markSearchComponents(view: EditorView): void {
  const match = view.state.field(searchPreviewRange, false) ?? null;
  for (const element of previewBlockElements(view)) {
    const range = match ? previewBlockRange(view, element) : null;
    element.classList.toggle(SEARCH_COMPONENT_CLASS, !!match && !!range && rangesOverlap(range, match));
  }
}

/** Whether an update can change which blocks overlap the search preview. */
export function affectsSearchComponents(update: ViewUpdate): boolean {
  return (
    update.viewportChanged ||
    update.docChanged ||
    update.selectionSet ||
    update.transactions.some((tr) => tr.effects.length > 0)
  );
}
