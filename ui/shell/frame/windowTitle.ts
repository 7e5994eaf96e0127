/** The window's title and the title bar's document name. */
import { translate, type Language } from '../../locales/translate';

/** The last segment of a path ("/a/b/c.md" → "c.md"). */
export function fileNameOf(path: string): string {
  const segments = path.split(/[\\/]/).filter((segment) => segment !== '');
  return segments.length > 0 ? segments[segments.length - 1] : path;
}

/** The active document's name as shown: its file name, or "Untitled" without a path. */
export function documentDisplayName(path: string | null | undefined, language: Language): string {
  return path ? fileNameOf(path) : translate(language, 'title.untitled');
}

/** The program's name in the window title, by interface language. */
export function windowTitleBrand(language: Language): string {
  return language === 'zh' ? `${translate('zh', 'title.brand')} Marlune` : 'Marlune';
}

/** The window title: the document's name, " — ", then the brand. */
export function windowTitle(path: string | null | undefined, language: Language): string {
  return `${documentDisplayName(path, language)} — ${windowTitleBrand(language)}`;
}
