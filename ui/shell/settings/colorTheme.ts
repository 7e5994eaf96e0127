/**
 * The colour theme: "light", "dark", or "system", which follows the operating system's
 * preference for as long as it is chosen. A copy of the preference in local storage lets
 * the first frame be painted in the right theme before the settings are loaded.
 */
import { readChoice } from './readRules';
import { COLOR_THEME_PREFERENCES, settings, type ColorThemePreference } from './settingsTable';

export type ColorTheme = 'light' | 'dark';

/** The one local-storage key kept after start-up. */
export const BOOTSTRAP_THEME_KEY = 'marlune.bootstrapTheme';

/** Window event fired after the colour theme was applied; `detail` holds `theme` and `preference`. */
export const VISUAL_THEME_CHANGED_EVENT = 'pindrel-visual-theme-changed';

const DARK_QUERY = '(prefers-color-scheme: dark)';

function darkQuery(): MediaQueryList | undefined {
  return typeof matchMedia === 'function' ? matchMedia(DARK_QUERY) : undefined;
}

/** Whether the operating system prefers a dark scheme now. */
export function systemPrefersDark(): boolean {
  return darkQuery()?.matches ?? false;
}

/** The theme a preference stands for. */
export function resolveColorTheme(preference: ColorThemePreference, prefersDark = systemPrefersDark()): ColorTheme {
  if (preference === 'system') return prefersDark ? 'dark' : 'light';
  return preference;
}

function storage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The preference copied for the first frame; anything unknown is "system". */
export function bootstrapPreference(): ColorThemePreference {
  let stored: string | null = null;
  try {
    stored = storage()?.getItem(BOOTSTRAP_THEME_KEY) ?? null;
  } catch {
    // Unreadable storage: the first frame follows the system.
  }
  return readChoice(stored ?? undefined, COLOR_THEME_PREFERENCES, 'system');
}

/** Paints the first frame, before the settings are loaded. */
export function applyBootstrapTheme(root: HTMLElement = document.documentElement): void {
  root.dataset.theme = resolveColorTheme(bootstrapPreference());
}

let followingSystem = false;

// Re-applies on a change of the system's preference while the stored preference is "system".
function followSystemPreference(root: HTMLElement): void {
  if (followingSystem) return;
  const query = darkQuery();
  if (!query) return;
  followingSystem = true;
  query.addEventListener('change', () => {
    if (settings.theme.get() === 'system') applyColorTheme('system', root);
  });
}

/** Applies a preference: the root's `data-theme`, the first-frame copy and the change event. */
export function applyColorTheme(
  preference: ColorThemePreference = settings.theme.get(),
  root: HTMLElement = document.documentElement,
): ColorTheme {
  const theme = resolveColorTheme(preference);
  root.dataset.theme = theme;
  try {
    storage()?.setItem(BOOTSTRAP_THEME_KEY, preference);
  } catch {
    // The copy only speeds up the first frame; the setting itself is in the tree.
  }
  followSystemPreference(root);
  window.dispatchEvent(new CustomEvent(VISUAL_THEME_CHANGED_EVENT, { detail: { theme, preference } }));
  return theme;
}

/** Stores and applies a colour-theme preference. */
export function setColorTheme(preference: ColorThemePreference, root?: HTMLElement): ColorTheme {
  settings.theme.set(preference);
  return applyColorTheme(preference, root);
}
