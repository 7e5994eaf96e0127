/** Localised texts: `t` in the current interface language, `translate` in a given one. */
import { currentLanguage } from '../shell/settings/language';
import { translate, type Language, type LocaleKey, type TranslationParams } from './translate';

export { en } from './en';
export { zh } from './zh';
export { fillPlaceholders, translate } from './translate';
export type { Language, LocaleKey, TranslationParams };

/** The text of a key in the current interface language. */
export function t(key: LocaleKey, params?: TranslationParams): string {
  return translate(currentLanguage(), key, params);
}
