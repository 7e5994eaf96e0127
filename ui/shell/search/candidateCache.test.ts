import { describe, expect, it, vi } from 'vitest';

import { CANDIDATE_CACHE_MS, createCandidateCache } from './candidateCache';

function setup() {
  let time = 1000;
  const source = vi.fn(async (folders: readonly string[]) => folders.map((f) => `${f}/a.md`));
  const cache = createCandidateCache(source, () => time);
  return { cache, source, advance: (ms: number) => (time += ms) };
}

describe('createCandidateCache', () => {
  it('reuses the list for the same folders and recent files within the cache time, even while pending', async () => {
    const { cache, source, advance } = setup();
    const first = cache.get(['/w'], []);
    advance(CANDIDATE_CACHE_MS - 1);
    expect(cache.get(['/w'], [])).toBe(first);
    expect(source).toHaveBeenCalledTimes(1);
    expect(await first).toEqual(['/w/a.md']);
  });

  it.each([
    ['the time is up', (c: ReturnType<typeof setup>) => (c.advance(CANDIDATE_CACHE_MS), c.cache.get(['/w'], []))],
    ['the folders differ', (c: ReturnType<typeof setup>) => c.cache.get(['/v'], [])],
    ['the recent files differ', (c: ReturnType<typeof setup>) => c.cache.get(['/w'], ['/r.md'])],
    ['the list was forgotten', (c: ReturnType<typeof setup>) => (c.cache.forget(), c.cache.get(['/w'], []))],
  ])('builds a new list when %s', async (_what, again) => {
    const c = setup();
    void c.cache.get(['/w'], []);
    void again(c);
    expect(c.source).toHaveBeenCalledTimes(2);
  });

  it('does not keep a failed build', async () => {
    let time = 0;
    const source = vi.fn().mockRejectedValueOnce(new Error('gone')).mockResolvedValue(['/w/a.md']);
    const cache = createCandidateCache(source, () => time);
    await expect(cache.get(['/w'], [])).rejects.toThrow('gone');
    time += 1;
    expect(await cache.get(['/w'], [])).toEqual(['/w/a.md']);
  });
});
