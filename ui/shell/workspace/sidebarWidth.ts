/** The width rules of the sidebar's resize handle. */

/** The width a double click on the handle sets. */
export const DEFAULT_SIDEBAR_WIDTH = 248;

/** The width while dragging: the pointer's, limited to 48–520 px. */
export function draggedWidth(width: number): number {
  return Math.min(520, Math.max(48, width));
}

/**
 * The outcome of a released drag: below 140 px the sidebar hides and keeps its width from
 * before the drag; otherwise the width is limited to 180–520 px.
 */
export function releasedWidth(width: number, startWidth: number): { visible: boolean; width: number } {
  if (width < 140) return { visible: false, width: startWidth };
  return { visible: true, width: Math.min(520, Math.max(180, width)) };
}
