/**
 * Translation of locale keys: the text of the requested language, else the Chinese text,
 * else the key itself; `{name}` placeholders are filled from the parameters.
 */
import { en } from './en';
import { zh, type LocaleKey } from './zh';

/** An interface language. */
export type Language = 'zh' | 'en';

/** Parameters of a text: each `{name}` is replaced by the string form of `name`'s value. */
export type TranslationParams = Record<string, string | number>;

const tables: Record<Language, Readonly<Record<string, string>>> = { zh, en };

function lookup(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.hasOwn(table, key) ? table[key] : undefined;
}

/** Fills `{name}` placeholders; one without a parameter stays as written. */
export function fillPlaceholders(text: string, params?: TranslationParams): string {
  if (!params) return text;
  // One pass, so a value that itself contains braces is never expanded again.
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) =>
    Object.hasOwn(params, name) ? String(params[name]) : whole,
  );
}

/** The text of `key` in `language`, falling back to Chinese and then to the key. */
export function translate(language: Language, key: LocaleKey | (string & {}), params?: TranslationParams): string {
  const text = lookup(tables[language], key) ?? lookup(zh, key) ?? key;
  return fillPlaceholders(text, params);
}

export type { LocaleKey };
