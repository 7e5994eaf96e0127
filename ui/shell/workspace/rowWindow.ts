/**
 * Which rows of a long tree are drawn: those inside the scrolling panel's view plus a margin
 * on each side. Rows have one fixed height, so the rest is kept as empty space above and below.
 */

/** The height of a tree row in pixels (the style sheet's `.tree-row`). */
export const ROW_HEIGHT = 26;
/** Rows drawn beyond each edge of the view. */
const MARGIN = 20;

export interface RowWindow {
  first: number;
  /** One past the last drawn row. */
  end: number;
}

/**
 * The rows to draw of `count`, for a list whose top lies `top` pixels below the top of the
 * view (negative when scrolled past) in a view `height` pixels high.
 */
export function rowWindow(count: number, top: number, height: number): RowWindow {
  const first = Math.max(0, Math.floor(-top / ROW_HEIGHT) - MARGIN);
  const end = Math.min(count, Math.ceil((height - top) / ROW_HEIGHT) + MARGIN);
  return { first: Math.min(first, count), end: Math.max(end, Math.min(first, count)) };
}

/** The scroll position that brings row `index` into view at the nearest edge (unchanged when it is in view). */
export function scrollForRow(index: number, listTop: number, scrollTop: number, height: number): number {
  const rowTop = listTop + index * ROW_HEIGHT;
  if (rowTop < scrollTop) return rowTop;
  if (rowTop + ROW_HEIGHT > scrollTop + height) return rowTop + ROW_HEIGHT - height;
  return scrollTop;
}
