/**
 * The two commands behind the settings store. Kept apart from the other wrappers so the
 * store does not depend on the error mapping (which itself reads the language setting).
 * Failures are raw: the store logs them.
 */
import { invoke } from '../bridge';

/** The settings tree as stored on disk ({} when there is no file yet). */
export function loadAppSettings(): Promise<unknown> {
  return invoke<unknown>('load_app_settings');
}

/** Replaces settings.json with the whole tree. */
export async function saveAppSettings(settings: unknown): Promise<void> {
  await invoke<null>('save_app_settings', { settings });
}
