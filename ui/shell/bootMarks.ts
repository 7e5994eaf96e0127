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

/** On the next frame: marks the render and measures from the first mark to it. */
export function markRenderedNextFrame(): void {
  requestAnimationFrame(() => {
    performance.mark(APP_RENDERED);
    performance.measure(BOOT_TO_RENDER, BOOT_START, APP_RENDERED);
  });
}
