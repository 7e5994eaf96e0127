// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import type { DocumentStatistics } from './statistics';
import { DEFERRED_STATISTICS_DELAY_MS, IMMEDIATE_STATISTICS_LIMIT, useDocumentStatistics } from './useDocumentStatistics';

let root: HTMLElement;
let seen: DocumentStatistics;
function Probe({ text }: { text: string }) {
  seen = useDocumentStatistics(text, 'en');
  return null;
}

beforeEach(() => {
  vi.useFakeTimers();
  root = document.createElement('div');
});
afterEach(() => {
  act(() => render(null, root));
  vi.useRealTimers();
});

describe('useDocumentStatistics', () => {
  test('a small text is counted on every change', () => {
    act(() => render(<Probe text="one two" />, root));
    expect(seen.words).toBe(2);
    act(() => render(<Probe text="one two three" />, root));
    expect(seen.words).toBe(3);
  });

  test('a large text is counted at once, then again only after typing pauses', () => {
    const big = 'word '.repeat(IMMEDIATE_STATISTICS_LIMIT / 5 + 1);
    act(() => render(<Probe text={big} />, root));
    const first = seen.words;
    expect(first).toBe(IMMEDIATE_STATISTICS_LIMIT / 5 + 1);
    act(() => render(<Probe text={big + 'more'} />, root));
    act(() => render(<Probe text={big + 'more text'} />, root));
    expect(seen.words).toBe(first);
    act(() => {
      vi.advanceTimersByTime(DEFERRED_STATISTICS_DELAY_MS);
    });
    expect(seen.words).toBe(first + 2);
  });

  test('a large text edited at both ends and in the middle is counted right after each pause', () => {
    const big = '中文 word\n'.repeat(IMMEDIATE_STATISTICS_LIMIT / 8);
    act(() => render(<Probe text={big} />, root));
    expect(seen.words).toBe((big.length / 8) * 3);
    const edits = [`x${big}`, `x${big.slice(0, 40_000)}wo rd${big.slice(40_000)}`, `x${big.slice(0, 40_000)}wo rd${big.slice(40_000)}\nend`];
    for (const text of edits) {
      act(() => render(<Probe text={text} />, root));
      act(() => {
        vi.advanceTimersByTime(DEFERRED_STATISTICS_DELAY_MS);
      });
    }
    // "x", "wo", "rd" and "end": four words more, in ten more characters and one more line.
    const words = (big.length / 8) * 3 + 4;
    expect(seen).toEqual({ words, chars: big.length + 10, lines: big.length / 8 + 2, readMin: Math.ceil(words / 200) });
  });
});
