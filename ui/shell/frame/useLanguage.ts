/** The interface language as component state: re-renders whenever the language is applied. */
import { useEffect, useState } from 'preact/hooks';

import { currentLanguage, onLanguageChange, type Language } from '../settings/language';

export function useLanguage(): Language {
  const [language, setLanguage] = useState<Language>(currentLanguage());
  useEffect(() => onLanguageChange(setLanguage), []);
  return language;
}
