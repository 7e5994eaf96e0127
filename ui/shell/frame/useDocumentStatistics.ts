/**
 * The statistics of the active document as component state. Small texts are counted at
 * once; for large ones the count waits until typing pauses, so a keystroke never pays for
 * a scan of the whole document.
 */
import { useEffect, useMemo, useState } from 'preact/hooks';

import type { Language } from '../../locales/translate';
import { documentStatistics, type DocumentStatistics } from './statistics';

/** Texts up to this many UTF-16 code units are counted on every change. */
export const IMMEDIATE_STATISTICS_LIMIT = 200_000;

/** The pause after which a large text is counted, in milliseconds. */
export const DEFERRED_STATISTICS_DELAY_MS = 300;

export function useDocumentStatistics(text: string, language: Language): DocumentStatistics {
  const immediate = text.length <= IMMEDIATE_STATISTICS_LIMIT;
  const now = useMemo(() => (immediate ? documentStatistics(text, language) : null), [immediate, text, language]);
  // A large text is counted once at first sight, then again after each pause.
  const [deferred, setDeferred] = useState<DocumentStatistics | null>(() =>
    immediate ? null : documentStatistics(text, language),
  );
  useEffect(() => {
    if (immediate) return;
    const timer = setTimeout(() => setDeferred(documentStatistics(text, language)), DEFERRED_STATISTICS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [immediate, text, language]);
  return now ?? deferred ?? documentStatistics(text, language);
}
