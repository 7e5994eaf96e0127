/**
 * The counters of the status bar: words, characters, lines and reading time of a text.
 * CJK characters count one word each; other text counts by white-space-separated tokens;
 * punctuation is never a word.
 */
import type { Language } from '../../locales/translate';
import { changedRange } from './editedText';

/** Statistics of a document's text. */
export interface DocumentStatistics {
  /** CJK characters plus the remaining white-space-separated tokens. */
  words: number;
  /** Length in UTF-16 code units. */
  chars: number;
  /** Line feeds plus one. */
  lines: number;
  /** Minutes of reading, at least 1. */
  readMin: number;
}

/** Words read per minute, by interface language. */
export const READING_RATE: Readonly<Record<Language, number>> = { zh: 400, en: 200 };

/** Han (basic and extension A), compatibility ideographs, kana and Hangul syllables: one word each. */
export function isCjkCodeUnit(c: number): boolean {
  return (
    (c >= 0x4e00 && c <= 0x9fff) ||
    (c >= 0x3400 && c <= 0x4dbf) ||
    (c >= 0xf900 && c <= 0xfaff) ||
    (c >= 0x3040 && c <= 0x30ff) ||
    (c >= 0xac00 && c <= 0xd7af)
  );
}

/** The white space of `String.prototype.trim` and `\s`. */
function isSpaceCodeUnit(c: number): boolean {
  if (c <= 0x20) return c === 0x20 || (c >= 0x09 && c <= 0x0d);
  return (
    c === 0xa0 ||
    c === 0x1680 ||
    (c >= 0x2000 && c <= 0x200a) ||
    c === 0x2028 ||
    c === 0x2029 ||
    c === 0x202f ||
    c === 0x205f ||
    c === 0x3000 ||
    c === 0xfeff
  );
}

const PUNCTUATION = /^\p{P}$/u;
// Whether each code unit of the Basic Multilingual Plane is punctuation: 0 not yet known,
// 1 punctuation, 2 not. Filled on first sight, so a long text asks the regular expression
// at most once per distinct character.
const punctuationCache = new Uint8Array(0x10000);

/** Whether a code point is punctuation (general category P), in any script. */
export function isPunctuation(codePoint: number): boolean {
  if (codePoint > 0xffff) return PUNCTUATION.test(String.fromCodePoint(codePoint));
  let known = punctuationCache[codePoint];
  if (known === 0) {
    known = PUNCTUATION.test(String.fromCharCode(codePoint)) ? 1 : 2;
    punctuationCache[codePoint] = known;
  }
  return known === 1;
}

/** The code point starting at `i` (a surrogate pair read as one). */
function codePointAt(text: string, i: number, c: number): number {
  if (c < 0xd800 || c > 0xdbff || i + 1 >= text.length) return c;
  const low = text.charCodeAt(i + 1);
  return low >= 0xdc00 && low <= 0xdfff ? (c - 0xd800) * 0x400 + (low - 0xdc00) + 0x10000 : c;
}

/**
 * The number of words in a text: each CJK character, plus the white-space-separated tokens
 * left when CJK runs are read as spaces. Punctuation never counts: not as a CJK character,
 * and a token made only of punctuation is no word. One pass without allocations, since it
 * runs on every change of large documents.
 */
export function countWords(text: string): number {
  let words = 0;
  // Inside a token; and whether that token already counted (it has a character that is
  // not punctuation).
  let inToken = false;
  let counted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (isCjkCodeUnit(c)) {
      if (!isPunctuation(c)) words++;
      inToken = false;
    } else if (isSpaceCodeUnit(c)) {
      inToken = false;
    } else {
      if (!inToken) {
        inToken = true;
        counted = false;
      }
      if (counted) continue;
      const codePoint = codePointAt(text, i, c);
      if (codePoint > 0xffff) i++;
      if (!isPunctuation(codePoint)) {
        words++;
        counted = true;
      }
    }
  }
  return words;
}

/** The number of lines: line feeds plus one. */
export function countLines(text: string): number {
  let lines = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) lines++;
  return lines;
}

/** Minutes of reading for a word count in a language, rounded up, at least 1. */
export function readingMinutes(words: number, language: Language): number {
  return Math.max(1, Math.ceil(words / READING_RATE[language]));
}

/** All counters of a text for the interface language. */
export function documentStatistics(text: string, language: Language): DocumentStatistics {
  const words = countWords(text);
  return { words, chars: text.length, lines: countLines(text), readMin: readingMinutes(words, language) };
}

/** The counts of a text that an edit changes only where it edits. */
export interface TextCounts {
  words: number;
  lines: number;
}

/** The words and lines of a whole text. */
export function textCounts(text: string): TextCounts {
  return { words: countWords(text), lines: countLines(text) };
}

/** Whether a code unit continues a word: neither white space nor CJK. */
function isWordCodeUnit(c: number): boolean {
  return !isSpaceCodeUnit(c) && !isCjkCodeUnit(c);
}

/**
 * The counts of `after`, an edited version of `before` whose counts are `counts`. Only the
 * range the edit changed is counted, in the old and in the new text, widened to whole words
 * so that no word is cut at its ends; a keystroke in a large document costs the comparison
 * that finds the range, not a count of everything.
 */
export function countsAfterEdit(before: string, counts: TextCounts, after: string): TextCounts {
  let { from, beforeTo, afterTo } = changedRange(before, after);
  // An edit that replaces most of the text (another document) is counted afresh.
  if (beforeTo - from > before.length >> 1) return textCounts(after);
  while (from > 0 && isWordCodeUnit(before.charCodeAt(from - 1))) from--;
  while (beforeTo < before.length && isWordCodeUnit(before.charCodeAt(beforeTo))) {
    beforeTo++;
    afterTo++;
  }
  const removed = before.slice(from, beforeTo);
  const inserted = after.slice(from, afterTo);
  return {
    words: counts.words - countWords(removed) + countWords(inserted),
    lines: counts.lines - countLines(removed) + countLines(inserted),
  };
}
