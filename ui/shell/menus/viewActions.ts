/**
 * Shell actions behind shortcuts and menus that need no document: zoom, full screen and
 * the hints shown when focus or typewriter mode comes on.
 */
import { t } from '../../locales';
import { toasts, type ToastService } from '../frame/toastService';
import { isWindowFullscreen, setWindowFullscreen } from '../platformServices';
import { applyEditorSettings } from '../settings/editorStyle';
import { clamp } from '../settings/readRules';
import { settings as pageSettings, type Settings } from '../settings/settingsTable';

/** The zoom step and range, in percent. */
export const ZOOM_STEP = 10;
export const ZOOM_MIN = 80;
export const ZOOM_MAX = 150;

/** The zoom after a step up (+1) or down (-1), within the range. */
export function nextZoom(zoom: number, direction: 1 | -1): number {
  return clamp(zoom + direction * ZOOM_STEP, ZOOM_MIN, ZOOM_MAX);
}

/** Changes the editor zoom by one step, stores it and applies the editor settings. */
export function stepZoom(
  direction: 1 | -1,
  settings: Pick<Settings, 'editorZoom'> = pageSettings,
  apply: () => void = () => applyEditorSettings(),
): number {
  const zoom = nextZoom(settings.editorZoom.get(), direction);
  settings.editorZoom.set(zoom);
  apply();
  return zoom;
}

/** Asks the window whether it is full screen and sets the opposite. */
export async function toggleFullscreen(
  window: { isFullscreen(): Promise<boolean>; setFullscreen(on: boolean): Promise<void> } = {
    isFullscreen: isWindowFullscreen,
    setFullscreen: setWindowFullscreen,
  },
): Promise<void> {
  await window.setFullscreen(!(await window.isFullscreen()));
}

/** The hint shown when focus or typewriter mode is switched on; nothing when switched off. */
export function announceMode(mode: 'focus' | 'typewriter', on: boolean, service: ToastService = toasts): void {
  if (!on) return;
  service.show(t(mode === 'focus' ? 'toast.focusHint' : 'toast.typewriterHint'));
}
