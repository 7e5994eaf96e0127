/**
 * The highlighted row of a dialog's list: Down and Up move it within the rows (stopping at
 * the ends), and the highlighted row is kept in view at its nearest edge.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

/** The index step of a key, or 0 for other keys. */
export function highlightStep(key: string): number {
  if (key === 'ArrowDown') return 1;
  if (key === 'ArrowUp') return -1;
  return 0;
}

export function useListHighlight(count: number) {
  const [index, setIndex] = useState(0);
  const list = useRef<HTMLDivElement>(null);
  const clamped = Math.max(0, Math.min(index, count - 1));

  useEffect(() => {
    list.current?.querySelector('[data-highlighted="true"]')?.scrollIntoView({ block: 'nearest' });
  }, [clamped, count > 0]);

  return {
    index: clamped,
    list,
    set: setIndex,
    /** Moves by a key's step; answers whether the key was one of the list's. */
    move(key: string): boolean {
      const step = highlightStep(key);
      if (step === 0) return false;
      setIndex(Math.max(0, Math.min(clamped + step, count - 1)));
      return true;
    },
  };
}
