/** The Markdown theme, applied as the root attribute that the style sheet styles by. */
import type { MarkdownThemeId } from './markdownThemes';
import { settings } from './settingsTable';

/** Sets the root's `data-md-theme`. */
export function applyMarkdownTheme(
  id: MarkdownThemeId = settings.markdownTheme.get(),
  root: HTMLElement = document.documentElement,
): void {
  root.dataset.mdTheme = id;
}

/** Stores and applies a Markdown theme. */
export function setMarkdownTheme(id: MarkdownThemeId, root?: HTMLElement): void {
  settings.markdownTheme.set(id);
  applyMarkdownTheme(id, root);
}
