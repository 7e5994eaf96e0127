/**
 * The interface languages as a group of choices in the View menu, ticked by the current
 * language (until the settings dialog offers the choice).
 */
import type { Language, LocaleKey } from '../../locales/translate';
import type { MenuItem } from './menuModel';

const LANGUAGE_LABELS: Readonly<Record<Language, LocaleKey>> = {
  zh: 'settings.language.zh',
  en: 'settings.language.en',
};

/** One radio entry per language; choosing one runs `choose` with it. */
export function languageEntries(
  current: Language,
  choose: (language: Language) => void,
  t: (key: LocaleKey) => string,
): MenuItem[] {
  return (Object.keys(LANGUAGE_LABELS) as Language[]).map((language) => ({
    kind: 'item',
    id: `language:${language}`,
    label: t(LANGUAGE_LABELS[language]),
    checked: language === current,
    radio: true,
    run: () => choose(language),
  }));
}
