/** What the boot applies once the settings are loaded, before the first render. */
import { applyColorTheme } from './colorTheme';
import { applyEditorSettings, followEditorSettings } from './editorStyle';
import { applyLanguage, setLanguage, startLanguage } from './language';
import { applyMarkdownTheme } from './markdownTheme';
import { settingsStore } from './store';

/**
 * Applies language, colour theme, editor style variables and Markdown theme. The language
 * is the stored one, or at the first start the desktop's (`desktopLocale`, a locale tag).
 * It goes through its setter, which stores it; after a failed load it is only applied, so a
 * settings.json that could not be read stays untouched until the user changes a setting.
 */
export function applySettingsToPage(root: HTMLElement = document.documentElement, desktopLocale?: string | null): void {
  const language = startLanguage(desktopLocale);
  if (settingsStore.loadFailed()) applyLanguage(language, root);
  else setLanguage(language, root);
  applyColorTheme(undefined, root);
  applyEditorSettings(root);
  applyMarkdownTheme(undefined, root);
}

/** Keeps what the page derives from settings in step with every later change of them. */
export function followSettingChanges(root: HTMLElement = document.documentElement): () => void {
  return followEditorSettings(root);
}
