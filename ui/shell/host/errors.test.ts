import { describe, expect, it, vi } from 'vitest';

vi.mock('../bridge', () => ({ hasHost: () => false, invoke: vi.fn() }));

import { errorText, mapHostFailure } from './errors';

describe('error text for notices', () => {
  it.each<[string, unknown, string]>([
    ['a string as it is', 'xdg-mime failed for text/markdown: exit status: 3', 'xdg-mime failed for text/markdown: exit status: 3'],
    ['an error with a message', new Error('canvas unavailable'), 'canvas unavailable'],
    ['an error without a message', new TypeError(''), 'TypeError'],
    ['anything else by its string form', 42, '42'],
    ['a mapped code by its localised text', mapHostFailure('directory_exists'), '目录已存在'],
  ])('%s', (_case, failure, text) => {
    expect(errorText(failure)).toBe(text);
  });

  it('looks a failure up as a whole string', () => {
    expect(mapHostFailure('file_exists: /a.md')).toBe('file_exists: /a.md');
  });
});
