/**
 * The interface language: "en" when the locale setting says so, Chinese otherwise. Until a
 * language is stored, the desktop's decides. Setting it stores the choice, sets the page's
 * `lang` and tells the listeners, so every visible text can follow at once.
 */
import type { Language } from '../../locales/translate';
import { settings } from './settingsTable';
import { settingsStore } from './store';

export type { Language };

type LanguageListener = (language: Language) => void;
const listeners = new Set<LanguageListener>();

/** The current interface language. */
export function currentLanguage(): Language {
  return settings.locale.get();
}

/** The interface language for a desktop locale tag: Chinese for any "zh" locale, else English. */
export function languageOfLocale(tag: string | null | undefined): Language {
  return /^zh(?:$|[-_.@])/i.test(tag?.trim() ?? '') ? 'zh' : 'en';
}

/** The language to start in: the stored choice, or (none stored yet) the desktop's. */
export function startLanguage(desktopLocaleTag: string | null | undefined): Language {
  const stored = settingsStore.read(settings.locale.key) !== undefined;
  return stored ? currentLanguage() : languageOfLocale(desktopLocaleTag);
}

/** The page's `lang` attribute for a language. */
export function pageLanguageTag(language: Language): string {
  return language === 'en' ? 'en' : 'zh-CN';
}

/** Sets the page's `lang` attribute and tells the listeners, without storing anything. */
export function applyLanguage(language: Language, root: HTMLElement = document.documentElement): void {
  root.lang = pageLanguageTag(language);
  for (const listener of [...listeners]) listener(language);
}

/** Stores the language (one save) and applies it. */
export function setLanguage(language: Language, root?: HTMLElement): void {
  settings.locale.set(language);
  applyLanguage(language, root);
}

/** Calls `listener` whenever the language is applied; returns the function that stops it. */
export function onLanguageChange(listener: LanguageListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
