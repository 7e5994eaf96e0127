/**
 * Where a menu opens so that it stays inside the window. A submenu opens beside its row,
 * to the right, or to the left when only that side has room, and moves up as far as needed
 * to end above the window's bottom edge; a dropped-down menu opens below its title and moves
 * left when it would run past the right edge. A menu taller than the room it has gets that
 * room as its height and scrolls.
 */

/** A box in window coordinates (as `getBoundingClientRect` gives it). */
export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

/** Where to put a menu: its top-left corner and, when it must scroll, its height. */
export interface Placement {
  x: number;
  y: number;
  maxHeight?: number;
}

/** The gap kept between a menu and the window's edges, in pixels. */
export const MENU_EDGE_GAP = 4;

/** How far a submenu rises above its row so its first entry lines up with the row. */
export const SUBMENU_LIFT = 5;

/** Clamps a start coordinate so that `length` fits in `[gap, limit - gap]`, preferring `start`. */
function fitAlong(start: number, length: number, limit: number, gap: number): number {
  return Math.max(gap, Math.min(start, limit - gap - length));
}

function heightLimit(y: number, height: number, viewport: Size, gap: number): Pick<Placement, 'maxHeight'> {
  const room = viewport.height - gap - y;
  return height > room ? { maxHeight: Math.max(0, room) } : {};
}

/** The placement of a submenu of `size` for the row `row`. */
export function placeSubmenu(row: Box, size: Size, viewport: Size, gap = MENU_EDGE_GAP): Placement {
  const fitsRight = row.right + size.width <= viewport.width - gap;
  const fitsLeft = row.left - size.width >= gap;
  const x = fitsRight || !fitsLeft ? fitAlong(row.right, size.width, viewport.width, gap) : row.left - size.width;
  const y = fitAlong(row.top - SUBMENU_LIFT, size.height, viewport.height, gap);
  return { x, y, ...heightLimit(y, size.height, viewport, gap) };
}

/** The placement of a menu of `size` dropped down from the title `title`. */
export function placeDropdown(title: Box, size: Size, viewport: Size, gap = MENU_EDGE_GAP): Placement {
  const x = fitAlong(title.left, size.width, viewport.width, gap);
  const y = title.bottom + 2;
  return { x, y, ...heightLimit(y, size.height, viewport, gap) };
}

/** The placement of a context menu opened at a point: moved left and up as needed. */
export function placeAtPoint(x: number, y: number, size: Size, viewport: Size, gap = MENU_EDGE_GAP): Placement {
  const top = fitAlong(y, size.height, viewport.height, gap);
  return { x: fitAlong(x, size.width, viewport.width, gap), y: top, ...heightLimit(top, size.height, viewport, gap) };
}
