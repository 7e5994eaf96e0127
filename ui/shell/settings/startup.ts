/** What the boot applies once the settings are loaded, before the first render. */
import { applyColorTheme } from './colorTheme';
import { applyEditorSettings } from './editorStyle';
import { applyLanguage, currentLanguage, setLanguage } from './language';
import { applyMarkdownTheme } from './markdownTheme';
import { settingsStore } from './store';

/**
 * Applies language, colour theme, editor style variables and Markdown theme. The language
 * goes through its setter, which stores it; after a failed load it is only applied, so a
 * settings.json that could not be read stays untouched until the user changes a setting.
 */
export function applySettingsToPage(root: HTMLElement = document.documentElement): void {
  const language = currentLanguage();
  if (settingsStore.loadFailed()) applyLanguage(language, root);
  else setLanguage(language, root);
  applyColorTheme(undefined, root);
  applyEditorSettings(root);
  applyMarkdownTheme(undefined, root);
}
