/** Performance marks of the start-up sequence, read by the start-up benchmark. */
export const BOOT_START = 'marlune:bootstrap-start';
export const SETTINGS_READY = 'marlune:settings-ready';
export const START_FILES_OPEN = 'marlune:start-files-open';
export const FIRST_SCREEN_ASSETS = 'marlune:first-screen-assets';
export const APP_RENDERED = 'marlune:app-rendered';
export const BOOT_TO_RENDER = 'marlune:bootstrap-to-render';

export function mark(name: string): void {
  performance.mark(name);
}

/**
 * Marks the render once it is on screen and measures from the first mark to it. A frame's
 * callbacks run before its style, layout and paint, so the first frame's callback would mark
 * the start of that work; the next frame's callback comes after the rendered frame was painted.
 */
export function markRenderedOnScreen(): void {
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      performance.mark(APP_RENDERED);
      performance.measure(BOOT_TO_RENDER, BOOT_START, APP_RENDERED);
    }),
  );
}
