/** The zoom rules of the diagram and formula viewer. */

export const MIN_ZOOM = 0.01;
export const MAX_ZOOM = 8;
/** Factor of the zoom buttons and keys. */
export const BUTTON_STEP = 1.25;
/** Factor of one wheel notch. */
export const WHEEL_STEP = 1.1;
/** Room left around a fitted picture, in page pixels (both sides together). */
export const FIT_MARGIN = 48;

export function clampZoom(zoom: number): number {
  if (!Number.isFinite(zoom)) return 1;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

/** The zoom that fits a `width` × `height` picture into the viewport, never enlarging it. */
export function fitZoom(viewportWidth: number, viewportHeight: number, width: number, height: number): number {
  return clampZoom(
    Math.min(1, Math.max(1, viewportWidth - FIT_MARGIN) / width, Math.max(1, viewportHeight - FIT_MARGIN) / height),
  );
}

/** The zoom after one wheel notch: up (negative delta) enlarges. */
export function wheelZoom(zoom: number, deltaY: number): number {
  if (deltaY === 0) return zoom;
  return clampZoom(deltaY < 0 ? zoom * WHEEL_STEP : zoom / WHEEL_STEP);
}

/** What a key does in the viewer, or null when it does nothing there. */
export type ViewerKey = 'zoomIn' | 'zoomOut' | 'actualSize' | 'escape' | 'fullscreen';

/** The viewer's keys; full screen only in a preview window. */
export function viewerKey(
  event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>,
  native: boolean,
): ViewerKey | null {
  const { key } = event;
  if (key === 'Escape') return 'escape';
  if (native && (key === 'F11' || ((key === 'f' || key === 'F') && event.ctrlKey && event.metaKey))) return 'fullscreen';
  if (event.altKey) return null;
  if (key === '+' || key === '=') return 'zoomIn';
  if (key === '-' || key === '_') return 'zoomOut';
  if (key === '0') return 'actualSize';
  return null;
}

/** The zoom percentage as shown. */
export function zoomLabel(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}
