import { describe, expect, it } from 'vitest';

import { onRevealRequest, requestReveal } from './revealRequests';

describe('reveal requests', () => {
  it('hands a request to every listener, and keeps the last one made while nobody listened', () => {
    requestReveal('/w/old.md');
    requestReveal('/w/a.md');
    const seen: string[] = [];
    const stop = onRevealRequest((path) => seen.push(`first ${path}`));
    const stopSecond = onRevealRequest((path) => seen.push(`second ${path}`));
    requestReveal('/w/b.md');
    stop();
    stopSecond();
    requestReveal('/w/c.md');
    const later: string[] = [];
    onRevealRequest((path) => later.push(path))();
    expect(seen).toEqual(['first /w/a.md', 'first /w/b.md', 'second /w/b.md']);
    expect(later).toEqual(['/w/c.md']);
  });
});
