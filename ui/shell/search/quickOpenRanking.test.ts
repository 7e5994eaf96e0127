import { describe, expect, it } from 'vitest';

import { folderOf, quickOpenScore, rankCandidates } from './quickOpenRanking';

describe('quickOpenScore', () => {
  it.each([
    ['read', '/w/readme.md', 80],
    ['read', '/w/thread.md', 60],
    ['read', '/w/notes/read/x.md', 40],
    ['README.md', '/w/readme.md', 100],
    ['readme.MD', '/w/README.md', 100],
    ['  readme.md  ', '/w/README.md', 100],
    ['', '/w/a.md', 1],
    ['   ', '/w/a.md', 1],
    ['zzz', '/w/a.md', 0],
    ['w/a', '/w/a.md', 40],
  ])('%j for %s scores %i', (query, path, score) => {
    expect(quickOpenScore(query, path)).toBe(score);
  });
});

describe('rankCandidates', () => {
  const candidates = ['/w/notes/read/x.md', '/w/thread.md', '/w/b/readme.md', '/w/other.md', '/w/a/readme.md'];

  it('sorts by score, keeping candidate order among equal scores', () => {
    expect(rankCandidates('read', candidates)).toEqual([
      '/w/b/readme.md',
      '/w/a/readme.md',
      '/w/thread.md',
      '/w/notes/read/x.md',
    ]);
  });

  it('lists the first candidates in order for an empty query, at most the limit', () => {
    expect(rankCandidates(' ', candidates, 3)).toEqual(candidates.slice(0, 3));
  });

  it('cuts a ranked list at the limit and drops what does not match', () => {
    expect(rankCandidates('readme', candidates, 1)).toEqual(['/w/b/readme.md']);
    expect(rankCandidates('nothing', candidates)).toEqual([]);
  });
});

describe('folderOf', () => {
  it.each([
    ['/w/a/b.md', '/w/a'],
    ['/b.md', ''],
    ['b.md', ''],
  ])('%s is in %s', (path, folder) => expect(folderOf(path)).toBe(folder));
});
