/**
 * The view state of a document: its selection and where it was scrolled to. The vertical
 * position is kept as the line block at the top of the viewport plus the pixels scrolled
 * past that block's top, so it survives changes of the heights of lines above it (fonts,
 * images loading, other widths) better than a bare pixel offset.
 */
import type { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** Cursor and scroll position of a document. */
export interface EditorViewState {
  /** Selection anchor offset. */
  anchor: number;
  /** Selection head offset. */
  head: number;
  /** Document offset of the line block at the top of the viewport. */
  scrollAnchor: number;
  /** Pixels scrolled past that block's top, not negative. */
  scrollOffset: number;
  /** Horizontal scroll in pixels. */
  scrollLeft: number;
}

/** A line block as far as view states need it: its start offset and its top in document pixels. */
export interface BlockPosition {
  /** Start offset of the block. */
  from: number;
  /** Top of the block, in pixels from the top of the document. */
  top: number;
}

/**
 * A view state from raw values (a stored session, a record): offsets must be whole numbers
 * not below 0 and scroll values finite numbers not below 0; anything else gives null.
 */
export function parseViewState(value: unknown): EditorViewState | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  const offset = (v: unknown) => typeof v === 'number' && Number.isInteger(v) && v >= 0;
  const pixels = (v: unknown) => typeof v === 'number' && Number.isFinite(v) && v >= 0;
  const { anchor, head, scrollAnchor, scrollOffset, scrollLeft } = record;
  if (!offset(anchor) || !offset(head) || !offset(scrollAnchor) || !pixels(scrollOffset) || !pixels(scrollLeft)) {
    return null;
  }
  return { anchor, head, scrollAnchor, scrollOffset, scrollLeft } as EditorViewState;
}

/** `viewState` with its offsets clamped into a document of `length` characters. */
export function clampViewState(viewState: EditorViewState, length: number): EditorViewState {
  const clamp = (pos: number) => Math.max(0, Math.min(length, Math.floor(pos) || 0));
  return {
    anchor: clamp(viewState.anchor),
    head: clamp(viewState.head),
    scrollAnchor: clamp(viewState.scrollAnchor),
    scrollOffset: Math.max(0, viewState.scrollOffset || 0),
    scrollLeft: Math.max(0, viewState.scrollLeft || 0),
  };
}

/**
 * The view state for a selection and a scroll position. `documentOffset` is where the
 * document's top lies in the scroller's content (the padding above it); `blockAtHeight`
 * gives the line block at a height measured from the document's top.
 */
export function viewStateAt(
  selection: { anchor: number; head: number },
  scroll: { top: number; left: number },
  documentOffset: number,
  blockAtHeight: (height: number) => BlockPosition,
): EditorViewState {
  const block = blockAtHeight(Math.max(0, scroll.top - documentOffset));
  return {
    anchor: selection.anchor,
    head: selection.head,
    scrollAnchor: block.from,
    scrollOffset: Math.max(0, scroll.top - (block.top + documentOffset)),
    scrollLeft: Math.max(0, scroll.left),
  };
}

/** The scroller's scroll top that shows `viewState`'s anchor block scrolled by its offset. */
export function scrollTopFor(
  viewState: EditorViewState,
  documentOffset: number,
  blockAt: (pos: number) => BlockPosition,
): number {
  return blockAt(viewState.scrollAnchor).top + documentOffset + viewState.scrollOffset;
}

/** Where the document's top lies inside the scroller's scrolled content. */
export function documentOffsetInScroller(view: EditorView): number {
  const scroller = view.scrollDOM;
  return view.documentTop - scroller.getBoundingClientRect().top + scroller.scrollTop;
}

/** The current view state of `view`. */
export function captureViewState(view: EditorView): EditorViewState {
  const scroller = view.scrollDOM;
  return viewStateAt(
    view.state.selection.main,
    { top: scroller.scrollTop, left: scroller.scrollLeft },
    documentOffsetInScroller(view),
    (height) => view.lineBlockAtHeight(height),
  );
}

/** The selection of a view state, clamped into `state`'s document. */
export function viewStateSelection(state: EditorState, viewState: EditorViewState): { anchor: number; head: number } {
  const clamped = clampViewState(viewState, state.doc.length);
  return { anchor: clamped.anchor, head: clamped.head };
}

/**
 * Puts `view` at `viewState`: the selection at once and the anchor block scrolled to the
 * top; then, once that scroll has been laid out (the view applies scroll requests at the
 * end of its measure pass), a measure pass of our own sets the exact pixel position.
 */
export function restoreViewState(view: EditorView, viewState: EditorViewState): void {
  const target = clampViewState(viewState, view.state.doc.length);
  view.dispatch({
    selection: { anchor: target.anchor, head: target.head },
    effects: EditorView.scrollIntoView(target.scrollAnchor, { y: 'start', yMargin: 0 }),
  });
  (view.dom.ownerDocument.defaultView ?? window).requestAnimationFrame(() => {
    if (!view.dom.isConnected) return;
    view.requestMeasure({
      read: (v) => scrollTopFor(target, documentOffsetInScroller(v), (pos) => v.lineBlockAt(pos)),
      write: (top, v) => {
        v.scrollDOM.scrollTop = top;
        v.scrollDOM.scrollLeft = target.scrollLeft;
      },
    });
  });
}
