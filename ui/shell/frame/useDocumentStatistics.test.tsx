// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';

import type { DocumentStatistics } from './statistics';
import { useDocumentStatistics } from './useDocumentStatistics';

let root: HTMLElement;
let seen: DocumentStatistics;
function Probe({ text }: { text: string }) {
  seen = useDocumentStatistics(text, 'en');
  return null;
}

beforeEach(() => {
  root = document.createElement('div');
});
afterEach(() => {
  act(() => render(null, root));
});

describe('useDocumentStatistics', () => {
  test('a small text is counted on every change', () => {
    act(() => render(<Probe text="one two" />, root));
    expect(seen.words).toBe(2);
    act(() => render(<Probe text="one two three" />, root));
    expect(seen.words).toBe(3);
  });

  test('a large text is counted again on every change', () => {
    const big = 'word '.repeat(100_000);
    act(() => render(<Probe text={big} />, root));
    expect(seen).toEqual({ words: 100_000, chars: 500_000, lines: 1, readMin: 500 });
    act(() => render(<Probe text={big + 'more'} />, root));
    expect(seen.words).toBe(100_001);
    act(() => render(<Probe text={'中\n' + big + 'more text'} />, root));
    expect(seen).toEqual({ words: 100_003, chars: 500_011, lines: 2, readMin: 501 });
    act(() => render(<Probe text={big.slice(5)} />, root));
    expect(seen).toEqual({ words: 99_999, chars: 499_995, lines: 1, readMin: 500 });
  });
});
