import { describe, expect, test } from 'vitest';

import { linkDestination } from './documentLinks';

describe('link destinations', () => {
  test.each([
    ['https://a.example/x', '/d/doc.md', { external: 'https://a.example/x' }],
    ['mailto:a@b.c', null, { external: 'mailto:a@b.c' }],
    ['other.md#intro', '/d/doc.md', { document: '/d/other.md' }],
    ['sub/notes%20a.txt', '/d/doc.md', { document: '/d/sub/notes a.txt' }],
    // an unsaved document has no folder to resolve against
    ['other.md', null, null],
    ['javascript:alert(1)', '/d/doc.md', null],
    ['picture.png', '/d/doc.md', null],
  ])('%s from %s', (target, filePath, expected) => {
    expect(linkDestination(target, filePath)).toEqual(expected);
  });
});
