/** The interface language of the page, for texts of the visual actions and the viewer. */
import { translate, type Language } from '../../locales/translate';

/** English when the page's `lang` is English, else Chinese. */
export function pageLanguage(): Language {
  return document.documentElement.lang.toLowerCase().startsWith('en') ? 'en' : 'zh';
}

export function pageText(language: Language, key: string, params?: Record<string, string | number>): string {
  return translate(language, key, params);
}
