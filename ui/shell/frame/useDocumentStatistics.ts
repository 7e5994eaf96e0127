/**
 * The statistics of the active document as component state. The first text is counted
 * whole; every later version is counted from the one before, over the range that changed
 * only, so a keystroke in a large document never pays for a scan of all of it.
 */
import { useRef } from 'preact/hooks';

import type { Language } from '../../locales/translate';
import { countsAfterEdit, readingMinutes, textCounts, type DocumentStatistics, type TextCounts } from './statistics';

export function useDocumentStatistics(text: string, language: Language): DocumentStatistics {
  const counted = useRef<{ text: string; counts: TextCounts } | null>(null);
  const last = counted.current;
  if (!last || last.text !== text) {
    counted.current = { text, counts: last ? countsAfterEdit(last.text, last.counts, text) : textCounts(text) };
  }
  const { words, lines } = counted.current!.counts;
  return { words, chars: text.length, lines, readMin: readingMinutes(words, language) };
}
