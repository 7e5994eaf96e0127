/**
 * The statistics of the active document as component state. Small texts are counted at
 * once; for large ones the count waits until typing pauses, so a keystroke never pays for
 * anything that grows with the document. Every count after the first starts from the one
 * before and counts only the range that changed since.
 */
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';

import type { Language } from '../../locales/translate';
import { countsAfterEdit, readingMinutes, textCounts, type DocumentStatistics, type TextCounts } from './statistics';

/** Texts up to this many UTF-16 code units are counted on every change. */
export const IMMEDIATE_STATISTICS_LIMIT = 200_000;

/** The pause after which a large text is counted, in milliseconds. */
export const DEFERRED_STATISTICS_DELAY_MS = 300;

/** A counted text. */
interface Counted {
  text: string;
  counts: TextCounts;
}

function statisticsOf({ text, counts }: Counted, language: Language): DocumentStatistics {
  return { words: counts.words, chars: text.length, lines: counts.lines, readMin: readingMinutes(counts.words, language) };
}

export function useDocumentStatistics(text: string, language: Language): DocumentStatistics {
  const last = useRef<Counted | null>(null);
  const count = (current: string): Counted => {
    const before = last.current;
    if (before?.text !== current) {
      last.current = { text: current, counts: before ? countsAfterEdit(before.text, before.counts, current) : textCounts(current) };
    }
    return last.current!;
  };

  const immediate = text.length <= IMMEDIATE_STATISTICS_LIMIT;
  const now = useMemo(() => (immediate ? count(text) : null), [immediate, text]);
  // A large text is counted once at first sight, then again after each pause.
  const [deferred, setDeferred] = useState<Counted | null>(() => (immediate ? null : count(text)));
  useEffect(() => {
    if (immediate) return;
    const timer = setTimeout(() => setDeferred(count(text)), DEFERRED_STATISTICS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [immediate, text]);
  return statisticsOf(now ?? deferred ?? count(text), language);
}
