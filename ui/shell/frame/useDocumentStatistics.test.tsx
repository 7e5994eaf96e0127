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
});
