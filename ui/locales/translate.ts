/**
 * Translation of locale keys: the text of the requested language, else the Chinese text,
 * else the key itself; `{name}` placeholders are filled from the parameters. A text with a
 * count `n` may have plural forms: the key followed by the plural category of `n` in that
 * language (`status.words.one` for "1 word"), used when the table has one.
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

const pluralRules: Partial<Record<Language, Intl.PluralRules>> = {};

/** The key of the plural form for a count, e.g. `status.words.one`; null for the plain form. */
function pluralKey(language: Language, key: string, params?: TranslationParams): string | null {
  const count = params?.n;
  if (typeof count !== 'number') return null;
  const rules = (pluralRules[language] ??= new Intl.PluralRules(language));
  const category = rules.select(count);
  return category === 'other' ? null : `${key}.${category}`;
}

/** The text of `key` in `language`, falling back to Chinese and then to the key. */
export function translate(language: Language, key: LocaleKey | (string & {}), params?: TranslationParams): string {
  const plural = pluralKey(language, key, params);
  const text =
    (plural !== null ? lookup(tables[language], plural) : undefined) ??
    lookup(tables[language], key) ??
    lookup(zh, key) ??
    key;
  return fillPlaceholders(text, params);
}

export type { LocaleKey };
