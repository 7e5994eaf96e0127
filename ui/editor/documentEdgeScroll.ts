/**
 * Bringing the cursor into view at the very start or end of the document scrolls all the
 * way, so the content's top or bottom padding shows too (Ctrl+Home shows the top of the
 * page, not a first line glued to the window's edge). Elsewhere the usual nearest-edge
 * scrolling stays.
 */
import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** Which edge of a document of `length` the position `head` is at, if any. */
export function documentEdge(head: number, length: number): 'start' | 'end' | null {
  if (head <= 0) return 'start';
  if (head >= length) return 'end';
  return null;
}

/** The scroll handler; see the module comment. */
export function documentEdgeScroll(): Extension {
  return EditorView.scrollHandler.of((view, range, options) => {
    // Explicit placements (centring a jump, restoring a saved position) keep their own rule.
    if (options.y !== 'nearest') return false;
    const edge = documentEdge(range.head, view.state.doc.length);
    if (edge === null) return false;
    const scroller = view.scrollDOM;
    scroller.scrollTop = edge === 'start' ? 0 : scroller.scrollHeight - scroller.clientHeight;
    // The default still runs: the cursor is now in view vertically, and it scrolls sideways.
    return false;
  });
}
