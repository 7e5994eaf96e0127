import { describe, expect, it, vi } from 'vitest';
import { createMermaidLoader, type MermaidLibrary } from './mermaidLoader';

function fakeLibrary(): MermaidLibrary {
  return { initialize: vi.fn(), render: vi.fn() };
}

describe('createMermaidLoader', () => {
  it('starts one load for all callers, also concurrent ones', async () => {
    const library = fakeLibrary();
    const importLibrary = vi.fn(async () => library);
    const load = createMermaidLoader(importLibrary);
    const results = await Promise.all([load('neutral'), load('neutral'), load('dark')]);
    expect(results).toEqual([library, library, library]);
    expect(importLibrary).toHaveBeenCalledTimes(1);
  });

  it('initialises on the first call and again only when the theme changes', async () => {
    const library = fakeLibrary();
    const load = createMermaidLoader(async () => library);
    for (const theme of ['neutral', 'neutral', 'dark', 'dark', 'default', 'neutral']) await load(theme);
    expect(vi.mocked(library.initialize).mock.calls).toEqual(
      ['neutral', 'dark', 'default', 'neutral'].map((theme) => [{ startOnLoad: false, theme, securityLevel: 'strict' }]),
    );
  });

  it('tries again after a failed load', async () => {
    const library = fakeLibrary();
    const importLibrary = vi
      .fn<() => Promise<MermaidLibrary>>()
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValue(library);
    const load = createMermaidLoader(importLibrary);
    await expect(load('dark')).rejects.toThrow('offline');
    await expect(load('dark')).resolves.toBe(library);
    expect(library.initialize).toHaveBeenCalledTimes(1);
  });
});
